#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/InitModule.h"
#include "core/UpdateStates.h"
#include "engine/Log.h"
#include "files/JsonConverter.h"
#include "update/HttpRequest.h"

namespace client {

using BootText = GameConstants::BootText;

namespace {

std::string Text(BootText t) { return GameConfig::GetLoadingWord(t); }

// The boot screens of InitModule, the screen the states use unless a suite installs one.
class InitModuleScreen final : public UpdateStateScreen {
 public:
  void SetLoadingText(const std::string& text) override {
    InitModule::Instance().GetInitLoadingView().SetLoadingText(text);
  }
  void SetLoadingPercent(float percent) override {
    InitModule::Instance().GetInitLoadingView().SetLoadingPercent(percent);
  }
  void SetGameTips(const std::string& tips) override { InitModule::Instance().GetInitLoadingView().SetGameTips(tips); }
  void ShowMsgBox(const std::string& title, const std::string& content, bool twoBtn, std::function<void()> ok,
                  std::function<void()> cancel) override {
    InitMsgBox& box = InitModule::Instance().ShowMsgBox();
    box.SetTitle(title);
    box.SetContent(content);
    box.SetBtn(twoBtn, std::move(ok), std::move(cancel));
  }
  void CloseMsgBox() override { InitModule::Instance().GetInitMsgBox().CloseView(); }
};

std::shared_ptr<UpdateStateScreen>& InstalledScreen() {
  static std::shared_ptr<UpdateStateScreen> screen;
  return screen;
}

}  // namespace

UpdateStateScreen& UpdateStateScreen::Current() {
  static InitModuleScreen bootScreens;
  const auto& installed = InstalledScreen();
  return installed ? *installed : static_cast<UpdateStateScreen&>(bootScreens);
}

void UpdateStateScreen::Install(std::shared_ptr<UpdateStateScreen> screen) { InstalledScreen() = std::move(screen); }

void GetServerInfoState::StateEnter() {
  engine::Log::Info("GameClient GetServerInfoState Enter!");
  UpdateStateScreen& screen = UpdateStateScreen::Current();
  screen.SetLoadingPercent(0);
  screen.SetLoadingText(Text(BootText::GettingServerInfo));
  _isRequest = false;
  _isFinish = false;
  ++_visit;
}

void GetServerInfoState::StateUpdate() {
  if (!_isRequest) {
    _isRequest = true;
    // Logs "GetServerInfo Error: DitchID Or RootUrl is Null!" (and a root URL's format
    // error) and gives nothing when the query cannot be formed.
    const std::optional<std::string> url = HttpRequest::CreateServerInfoUrl();
    if (!url) {
      // Without a channel or a root URL this visit can do nothing; rather than leave the
      // boot hanging with no word, the player gets the format box, whose button tries a
      // fresh visit (a fixed configuration, or a root URL that now deciphers).
      OfferRetry(BootText::BadServerData);
      return;
    }
    const std::uint64_t visit = _visit;
    HttpRequest::CreateGetRequest(
        *url,
        HttpRequest::HttpSuccessCallback([this, visit](const std::vector<std::uint8_t>& data) {
          if (visit == _visit) OnHttpGetSuccess(data);
        }),
        HttpRequest::HttpFailCallback([this, visit](const std::string& msg) {
          if (visit == _visit) OnHttpGetFail(msg);
        }));
  }
  if (_isFinish) {
    const std::optional<std::string> tips = GameConfig::GetServerConfig("loading_tips");
    if (tips && !tips->empty()) UpdateStateScreen::Current().SetGameTips(*tips);
    GameStateMachine::Instance().ChangeState(GameStateID::CheckRes);
  }
}

void GetServerInfoState::OnHttpGetSuccess(const std::vector<std::uint8_t>& data) {
  const std::string text = HttpRequest::DecodeUtf8(data);
  if (!JsonConverter::ValidateJson(text)) {
    OfferRetry(BootText::BadServerData);
    return;
  }
  StringMap map;
  if (!JsonConverter::ParseJson(std::string_view(text), map)) {
    engine::Log::Error("GetServerInfoState: Parse ServerConfig Error!");
    // A one-line object that does not parse (a repeated or empty key) is as much a bad
    // answer as a malformed one: the same box, instead of a boot that stops in silence.
    OfferRetry(BootText::BadServerData);
    return;
  }
  const auto info = map.find("info");
  if (info == map.end() || info->second != "1") {
    OnHttpGetFail("");
    return;
  }
  GameConfig::ClearServerConfig();
  for (const auto& [key, value] : map) GameConfig::AddServerConfig(key, value);
  _isFinish = true;
}

void GetServerInfoState::OnHttpGetFail(const std::string& /*msg*/) { OfferRetry(BootText::ConnectFailed); }

void GetServerInfoState::OfferRetry(GameConstants::BootText contentText) {
  UpdateStateScreen::Current().ShowMsgBox(
      Text(BootText::PromptTitle), Text(contentText), false,
      [] {
        GameStateMachine::Instance().ChangeState(GameStateID::GetServerInfo);
        UpdateStateScreen::Current().CloseMsgBox();
      },
      nullptr);
}

}  // namespace client
