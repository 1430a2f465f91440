#include "game/effects/typewriter.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/ui/utf8.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/effects/mission_texts.h"

namespace game {

namespace {

void SetMissionTitle(int number) {
  if (engine::GameObject* title = engine::GameObject::FindWithTag("mission_text"))
    if (auto* text = title->GetComponent<engine::Text>()) text->text = "MISSION  " + std::to_string(number);
}

}  // namespace

// ---- Typewriter ----

void Typewriter::Awake() {
  BecomeLatest();
  stringIndex = StartIndex();
  OnCreated();
  textcall();
}

void Typewriter::Start() {
  BecomeLatest();
  stringIndex = StartIndex();
  OnStarted();
  textcall();
  InvokeRepeating("textcall", 0.2f, 0.2f);
}

void Typewriter::textcall() {
  if (gameObject()->activeInHierarchy()) StartCoroutine(Typing(), "Typing");
}

void Typewriter::write() {
  CharterIndex = 0;
  stringIndex = WriteIndex();
  // The routines that had nothing left to type take up the new briefing again, with one more.
  const int routines = parked_ + 1;
  parked_ = 0;
  for (int i = 0; i < routines; ++i) StartCoroutine(Typing(), "Typing");
}

void Typewriter::OnDisable() { parked_ = 0; }  // deactivation ends the routines

void Typewriter::erase() { StartCoroutine(Hiding(), "Hiding"); }

void Typewriter::timer() { engine::Time::timeScale = 1; }

const std::string* Typewriter::Briefing() const {
  if (stringIndex < 0 || stringIndex >= int(MissionStateMent.size())) return nullptr;
  return &MissionStateMent[size_t(stringIndex)];
}

// A routine whose briefing is typed out (or missing) would change nothing until `write` starts
// a new one, so it ends there and is counted; `write` starts it again. Routines pile up every
// 0.2 s for as long as the mission lasts, and only the typing ones cost a wake-up per 0.03 s.
engine::Routine Typewriter::Typing() {
  while (true) {
    co_await engine::WaitForSeconds{0.03f};
    const std::string* briefing = Briefing();
    engine::Text* box = TextArea.get();
    if (!briefing || !box || CharterIndex < 0 || size_t(CharterIndex) > engine::utf8::Length(*briefing)) {
      ++parked_;
      co_return;
    }
    box->text = engine::utf8::Prefix(*briefing, size_t(CharterIndex));
    CharterIndex += 1;
  }
}

engine::Routine Typewriter::Hiding() {
  co_await engine::WaitForSeconds{5};
  gameObject()->SetActive(false);
}

// ---- AnimatedText ----

int AnimatedText::StartIndex() const { return keys::level_complete.get(); }
int AnimatedText::WriteIndex() const { return SatSub(keys::level_num.get(), 1); }

void AnimatedText::OnCreated() {
  MissionStateMent = PlainBriefings();
  SetMissionTitle(SatAdd(keys::level_complete.get(), 1));
}

void AnimatedText::OnStarted() { SetMissionTitle(SatAdd(keys::level_complete.get(), 1)); }

void AnimatedText::misson_text_set() { SetMissionTitle(keys::level_num.get()); }

void AnimatedText::Describe(engine::TypeBuilder<AnimatedText>& t) {
  DescribeCommon(t);
  t.op("misson_text_set", &AnimatedText::misson_text_set);
}

// ---- AnimatedText1, AnimatedText2 ----

int AnimatedText1::StartIndex() const { return keys::level_complete.get(); }
int AnimatedText1::WriteIndex() const { return SatSub(keys::level_num.get(), 1); }
void AnimatedText1::Describe(engine::TypeBuilder<AnimatedText1>& t) { DescribeCommon(t); }

int AnimatedText2::StartIndex() const { return keys::level_num.get(); }
int AnimatedText2::WriteIndex() const { return keys::level_num.get(); }
void AnimatedText2::Describe(engine::TypeBuilder<AnimatedText2>& t) { DescribeCommon(t); }

// ---- AnimatedText3 ----

int AnimatedText3::StartIndex() const { return keys::level_num.get(); }
int AnimatedText3::WriteIndex() const { return keys::level_num.get(); }
void AnimatedText3::OnStarted() { MissionStateMent = MarkedBriefings(); }
void AnimatedText3::Describe(engine::TypeBuilder<AnimatedText3>& t) { DescribeCommon(t); }

ENGINE_REGISTER(AnimatedText, engine::Behaviour);
ENGINE_REGISTER(AnimatedText1, engine::Behaviour);
ENGINE_REGISTER(AnimatedText2, engine::Behaviour);
ENGINE_REGISTER(AnimatedText3, engine::Behaviour);

}  // namespace game
