// The two screens the framework shows before the scripts run, built from the boot UI
// package: the loading view (background, animation, loading text, progress bar with its
// percentage, tip, versions) and a modal message box with one or two buttons. InitModule
// owns both and preloads what they and the rest of the boot need.
//
// Main thread only. Every setter of a closed view leaves the UI alone; the loading text
// is kept and shown when the view opens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace uitk {
class GObject;
class GComponent;
class GameObjectWrapper;
class UIPanel;
}  // namespace uitk

namespace client {

class InitLoadingView {
 public:
  static constexpr const char* kPackageName = "ui_initial2";
  static constexpr const char* kLayoutName = "ui_initial";
  static constexpr const char* kBgPath = "ui_initial/bg.png";
  static constexpr const char* kAnimBundle = "ui/ui_initial2.ab";
  static constexpr const char* kAnimObject = "initial_anim";
  static constexpr const char* kAnimName = "show";

  void OpenView();
  void CloseView();
  bool IsOpen() const { return _isOpen; }

  void SetLoadingText(const std::string& str);
  // value is 0 to 100; the text shows the smallest whole number not below it.
  void SetLoadingPercent(float value);
  void SetGameTips(const std::string& tips);
  void ShowLoading(bool isShow);
  void ShowLoadingText(bool isShow);
  void ShowLoadingBar(bool isShow);
  // The two version lines, "AppVersion: {0}" and "ResVersion: {0}". OpenView fills them
  // from the configuration and the user record; the update states call these when the
  // resource version changes while the view is open.
  void SetAppVersion(const std::string& version);
  void SetResVersion(int version);

  const std::string& loadingText() const { return _loadingText; }
  // The root component of the open view (null while closed), for tests and the dump.
  std::shared_ptr<uitk::GComponent> rootComponent() const { return _rootComponent; }

 private:
  uitk::GObject* GetUIObj(const std::string& name) const;

  bool _isOpen = false;
  std::string _uiPackageName = kPackageName;
  std::string _layoutName = kLayoutName;
  std::string _sassetBgPath = kBgPath;
  std::shared_ptr<engine::Transform> _rootTransform;
  std::shared_ptr<uitk::UIPanel> _rootPanel;
  std::shared_ptr<uitk::GComponent> _rootComponent;
  std::shared_ptr<engine::GameObject> _animObj;
  std::shared_ptr<uitk::GameObjectWrapper> _animWrapper;
  std::string _loadingText;
};

class InitMsgBox {
 public:
  static constexpr const char* kPackageName = "ui_initial2";
  static constexpr const char* kLayoutName = "ui_init_msg_box";

  void OpenView();
  void CloseView();
  bool IsOpen() const { return _isOpen; }

  void SetTitle(const std::string& title);
  void SetContent(const std::string& content);
  // Two buttons ("okBtn", "cancelBtn") or one ("okBtn1"); each click handler replaces the
  // button's earlier one. Works on whatever panel is open; the box never closes itself.
  void SetBtn(bool twoBtn, std::function<void()> okCallback, std::function<void()> cancelCallback);

  std::shared_ptr<uitk::GComponent> rootComponent() const { return _rootComponent; }

 private:
  uitk::GObject* GetUIObj(const std::string& name) const;

  bool _isOpen = false;
  std::string _uiPackageName = kPackageName;
  std::string _layoutName = kLayoutName;
  std::shared_ptr<engine::Transform> _rootTransform;
  std::shared_ptr<uitk::UIPanel> _rootPanel;
  std::shared_ptr<uitk::GComponent> _rootComponent;
};

class InitModule : public Singleton<InitModule> {
 public:
  static constexpr const char* consoleBundle = "console.ab";
  static constexpr const char* consoleAssetName = "console";

  InitLoadingView& GetInitLoadingView() { return *_initLoadingView; }
  InitMsgBox& GetInitMsgBox() { return *_initMsgBox; }
  // Opens the box when it is not open, and returns it.
  InitMsgBox& ShowMsgBox();
  void CloseLoadingView();

  // The boot preload, run once by the initial state.
  engine::Routine PreloadAsset();
  engine::Routine LoadDefaultRes();
  void LoadIngameConsole();
  void LoadInitRes();
  // Releases the boot UI's requests.
  void UnloadInitRes();

  const std::vector<std::int32_t>& loadReqList() const { return _loadReqList; }
  // The console instance made by the preload (null with the log off).
  const std::shared_ptr<engine::GameObject>& console() const { return _console; }

 private:
  friend class Singleton<InitModule>;
  InitModule();

  engine::Routine WaitAssetLoadFinish(std::int32_t targetReqID);

  std::string _initAssetBundleName = "ui/ui_initial2.ab";
  std::vector<std::string> _initAssetList{"asset_desc"};
  std::vector<std::string> _initSAssetList{"ui_initial/bg.png"};
  std::vector<std::string> _defaultAssetList{"shader.ab", "shader_desc", "default.ab", "asset_desc"};
  std::unique_ptr<InitLoadingView> _initLoadingView;
  std::unique_ptr<InitMsgBox> _initMsgBox;
  std::vector<std::int32_t> _loadReqList;
  std::set<std::int32_t> _preloadReqSet;
  std::shared_ptr<engine::GameObject> _console;
};

}  // namespace client
