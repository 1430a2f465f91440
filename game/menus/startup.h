#pragma once
// The start-up scene's scripts: five loaders that wait and then load "Menu Scene" (or build index
// 1), two decorative progress indicators, and the render settings chosen by device memory.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game {

// Render quality preset (0..3) for a device with `memoryMB` of system memory.
int QualityLevelForMemory(int memoryMB);
// Display refreshes per frame for a device with `memoryMB`: 2 on small phones, else 1.
int VSyncCountForMemory(int memoryMB);

// Loads "Menu Scene" 2 s after the scene starts.
class SplashScript : public engine::Behaviour {
 public:
  void Start() override;
  void MyFun();
  void MyFun2();

  static void Describe(engine::TypeBuilder<SplashScript>& t);
};

// A filling bar with a two-digit counter; sets the quality preset by memory and loads
// "Menu Scene" once the bar is full.
class NewSplashScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> fillbar;
  engine::Ref<engine::Text> loading_text;
  bool isloading = false;

  static constexpr float kFillPerSecond = 0.15f;

  void Start() override;
  void Update() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<NewSplashScript>& t);

 private:
  float fill_ = 0;  // mirrors the bar, so the loader runs without one
};

// Loads "Menu Scene" 4.4 s after the scene starts.
class LoadingScene : public engine::Behaviour {
 public:
  void Start() override;
  engine::Routine NextsceneSwitch();

  static void Describe(engine::TypeBuilder<LoadingScene>& t);
};

// Records the device's memory and screen size, sets frame synchronisation by memory and loads
// "Menu Scene" after adRequestDealy2.
class LoadingController : public engine::Behaviour {
 public:
  int deviceMermorySize = 0;
  int width = 0;
  int height = 0;
  engine::WaitForSeconds adRequestDealy2{1.0f};

  void Start() override;
  engine::Routine SyncLoading();

  static void Describe(engine::TypeBuilder<LoadingController>& t);
};

// Holds the loaded build index 1 back for loadingTime while a bar and a percentage run on
// elapsed time (never past "99%").
class SceneLoader : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> loadingImage;
  engine::Ref<engine::Text> loadingText;
  float loadingTime = 10;

  void Start() override;
  engine::Routine LoadSceneAsync();

  static void Describe(engine::TypeBuilder<SceneLoader>& t);

 private:
  std::shared_ptr<engine::AsyncOperation> op_;
};

// A fake percentage: counts 1 to 100, one step every timetoload seconds.
class LoadingScript : public engine::Behaviour {
 public:
  int increament = 0;
  engine::Ref<engine::Text> increamentTxt;
  float timetoload = 0.05f;

  void Start() override;
  void AdText();

  static void Describe(engine::TypeBuilder<LoadingScript>& t);
};

// Dots that bounce up and down one after another, in a wave repeated every repeatTime (or
// longer, when the wave itself takes longer).
class LoadingDots : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> dots;
  float bounceHeight = 10;
  float bounceTime = 0.25f;
  float repeatTime = 1;

  void Start() override;
  void Animate();
  // The interval between waves.
  float RepeatInterval() const;

  static void Describe(engine::TypeBuilder<LoadingDots>& t);
};

}  // namespace game
