// GameConstants: fixed keys of the client configuration and the texts of the boot screens.
#pragma once

#include <array>
#include <string_view>

namespace client {

class GameConstants {
 public:
  // A client-configuration key and one of its values, for the scripts; the framework
  // itself neither reads the key nor compares the value.
  static constexpr std::string_view GameModeKey = "GameMode";
  static constexpr std::string_view GameModeDev = "dev";
  // The key of the distribution channel identifier.
  static constexpr std::string_view DitchIdKey = "DitchId";
  // The key of the crash reporter's application identifier: a non-empty value enables
  // the reporter at start. The framework's own choice of name, not offered to the scripts.
  static constexpr std::string_view CrashReportAppIdKey = "CrashReportAppId";
  // The key of the public key that content servers' file lists must be signed with
  // (base64 of the raw 32-byte Ed25519 key); absent or empty, lists are not checked.
  static constexpr std::string_view FileListPublicKeyKey = "FileListPublicKey";

  // The boot screens' texts by index, in UTF-8. The commas and full stops inside the
  // Chinese sentences are the full-width U+FF0C and U+3002; "..." and "?" are ASCII.
  // "{0:N2}" and "{1:N2}" are placeholders for FormatN2Placeholders (config/NumberFormat.h).
  static constexpr std::array<std::string_view, 14> LoadingWords = {
      "正在加载资源",
      "正在获取服务器信息",
      "提 示",
      "连接服务器失败，请检查网络后重试。",
      "正在获取最新资源版本",
      "正在获取最新资源列表",
      "正在更新资源 {0:N2}M/{1:N2}M",
      "首次进入游戏，正在初始化资源，请耐心等候...",
      "正在对比资源",
      "游戏需要下载{0:N2}M资源，检测到当前不在wifi环境，是否继续下载更新资源?",
      "正在进入游戏，请耐心等候...",
      "请稍后...",
      "服务器数据格式有误，请检查网络后重试。",
      " {0:N2}M/s 剩余{1}秒",
  };
};

}  // namespace client
