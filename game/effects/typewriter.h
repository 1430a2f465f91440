#pragma once
// The mission briefing typewriters. Each types one briefing of MissionStateMent into TextArea a
// character at a time. Every textcall starts one more typing routine and all of them advance the
// same CharterIndex, so the typing speeds up as routines pile up (one more every 0.2 s).
//
//   class            briefings                 index at creation/start   index on write
//   AnimatedText     the plain list (at Awake)  "level_complete"          "level_num" - 1
//   AnimatedText1    the scene's                "level_complete"          "level_num" - 1
//   AnimatedText2    the scene's                "level_num"               "level_num"
//   AnimatedText3    the marked-up list (Start) "level_num"               "level_num"
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/text.h"

namespace game {

class Typewriter : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> TextArea;
  std::vector<std::string> MissionStateMent;
  int stringIndex = 0;
  int CharterIndex = 0;  // characters shown; shared by every typing routine

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  // One more typing routine, while the object is active in the hierarchy.
  void textcall();
  // Types the briefing picked by the write index from the start.
  void write();
  // Hides the object 5 s from now.
  void erase();
  void timer();

  // The briefing being typed; null when stringIndex has none.
  const std::string* Briefing() const;

 protected:
  virtual int StartIndex() const = 0;
  virtual int WriteIndex() const = 0;
  virtual void BecomeLatest() = 0;
  virtual void OnCreated() {}
  virtual void OnStarted() {}

  int parked_ = 0;  // routines that ended with nothing left to type

  template <class C>
  static void DescribeCommon(engine::TypeBuilder<C>& t) {
    t.field("TextArea", &C::TextArea)
        .field("MissionStateMent", &C::MissionStateMent)
        .field("stringIndex", &C::stringIndex)
        .field("CharterIndex", &C::CharterIndex)
        .op("textcall", &C::textcall)
        .op("write", &C::write)
        .op("erase", &C::erase)
        .op("timer", &C::timer)
        .static_field("ani", &C::ani);
  }

 private:
  engine::Routine Typing();
  engine::Routine Hiding();
};

class AnimatedText : public Typewriter {
 public:
  static inline engine::Ref<AnimatedText> ani;

  // "MISSION  " and "level_num" on the "mission_text" object.
  void misson_text_set();

  static void Describe(engine::TypeBuilder<AnimatedText>& t);

 protected:
  int StartIndex() const override;
  int WriteIndex() const override;
  void BecomeLatest() override { ani = this; }
  void OnCreated() override;
  void OnStarted() override;
};

class AnimatedText1 : public Typewriter {
 public:
  static inline engine::Ref<AnimatedText1> ani;
  static void Describe(engine::TypeBuilder<AnimatedText1>& t);

 protected:
  int StartIndex() const override;
  int WriteIndex() const override;
  void BecomeLatest() override { ani = this; }
};

class AnimatedText2 : public Typewriter {
 public:
  static inline engine::Ref<AnimatedText2> ani;
  static void Describe(engine::TypeBuilder<AnimatedText2>& t);

 protected:
  int StartIndex() const override;
  int WriteIndex() const override;
  void BecomeLatest() override { ani = this; }
};

class AnimatedText3 : public Typewriter {
 public:
  static inline engine::Ref<AnimatedText3> ani;
  static void Describe(engine::TypeBuilder<AnimatedText3>& t);

 protected:
  int StartIndex() const override;
  int WriteIndex() const override;
  void BecomeLatest() override { ani = this; }
  void OnStarted() override;
};

}  // namespace game
