/*
 * Lets the scripts drive a toolkit image with plain integers, strings and engine textures. The
 * integers for flip, fill method and blend mode pass through InRange, so a bad one is logged and
 * the image keeps what it had; the other values go straight to the image. Textures, whether given,
 * taken from the assets or downloaded, go through Wrap before the image gets them. SetUrl alone
 * finishes later, in callbacks that first check that the image is still there.
 */
#include "ui/GImageExtension.h"

#include <span>
#include <utility>

#include "assets/AssetManager.h"
#include "engine/Log.h"
#include "uitk/Filter.h"
#include "uitk/UITexture.h"

namespace client {

namespace {

// The whole engine texture as a UI texture, its source size its own.
uitk::UITexturePtr Wrap(const std::shared_ptr<engine::Texture2D>& texture) {
  return std::make_shared<uitk::UITexture>(texture, static_cast<float>(texture->width()),
                                           static_cast<float>(texture->height()));
}

// An integer of the scripts as a value of an enumeration of `count` values, or none.
template <class E>
std::optional<E> InRange(const char* what, std::int32_t value, std::int32_t count) {
  // Checked before the cast, so E never holds a value outside 0 to count - 1: with count 4, 0 to 3
  // pass, while -1 and 4 are logged and give none.
  if (value < 0 || value >= count) {
    engine::Log::Warning("GImageExtension.{}: {} is not one of 0 to {}", what, value, count - 1);
    return std::nullopt;
  }
  return static_cast<E>(value);
}

}  // namespace

void GImageExtension::SetFlipType(uitk::GImage& image, std::int32_t flip) {
  if (auto f = InRange<uitk::FlipType>("SetFlipType", flip, 4)) image.SetFlip(*f);
}

void GImageExtension::SetFillMethod(uitk::GImage& image, std::int32_t method) {
  if (auto m = InRange<uitk::FillMethod>("SetFillMethod", method, 6)) image.SetFillMethod(*m);
}

void GImageExtension::SetFillOrigin(uitk::GImage& image, std::int32_t origin) { image.SetFillOrigin(origin); }

void GImageExtension::SetFillClockwise(uitk::GImage& image, bool clockwise) { image.SetFillClockwise(clockwise); }

void GImageExtension::SetFillAmount(uitk::GImage& image, float amount) { image.SetFillAmount(amount); }

void GImageExtension::SetTexture(uitk::GImage& image, const std::shared_ptr<engine::Texture2D>& texture) {
  // A null texture takes the current picture off the image.
  image.SetTexture(texture ? Wrap(texture) : nullptr);
}

void GImageExtension::SetBlendMode(uitk::GImage& image, std::int32_t mode) {
  if (auto m = InRange<uitk::BlendMode>("SetBlendMode", mode, 12)) image.SetBlendMode(*m);
}

void GImageExtension::SetShader(uitk::GImage& image, const std::string& shaderName) { image.SetShader(shaderName); }

void GImageExtension::SetSAssetSprite(uitk::GImage& image, const std::string& path, std::optional<bool> nativeSize) {
  if (path.empty()) return;
  const std::shared_ptr<engine::Texture2D> texture = AssetManager::Instance().GetSAssetTexture(path);
  if (!texture) return;
  uitk::UITexturePtr ui = Wrap(texture);
  ui->SetRotated(false);
  image.SetTexture(ui);
  // An absent nativeSize counts as false. A 128 by 64 texture makes the image 128 by 64, since
  // Wrap took the source size from it.
  if (nativeSize.value_or(false)) image.SetSize(ui->sourceWidth(), ui->sourceHeight());
}

void GImageExtension::SetBlur(uitk::GImage& image, bool isBlur) {
  const bool hasBlur = dynamic_cast<const uitk::BlurFilter*>(image.filter().get()) != nullptr;
  // Acts only on a change, so a repeated true keeps the existing blur. False leaves a filter of
  // another kind in place, while true replaces it.
  if (isBlur && !hasBlur)
    image.SetFilter(std::make_shared<uitk::BlurFilter>());
  else if (!isBlur && hasBlur)
    image.SetFilter(nullptr);
}

void GImageExtension::SetUrl(uitk::GImage& image, const std::string& url, HttpRequest::HttpFailCallback failCallback) {
  // The answer may come after the image is gone: it holds the image weakly and looks
  // before it touches it.
  const std::weak_ptr<uitk::GObject> weak = image.SharedThis();
  auto alive = [weak]() -> std::shared_ptr<uitk::GImage> {
    auto obj = weak.lock();
    // The lock alone is not enough: other code may still hold an object that is no longer alive.
    if (!obj || !obj->IsAlive()) return nullptr;
    return obj->AsShared<uitk::GImage>();
  };
  HttpRequest::CreateWWWGetRequest(
      url,
      [alive, url](const engine::WebRequestPtr& www) {
        auto img = alive();
        if (!img) return;
        std::string error;
        auto texture = engine::Texture2D::FromImage(url, std::span<const std::uint8_t>(www->data()), &error);
        // An answer that does not decode leaves the current picture in place; failCallback hears
        // only of a request that failed.
        if (!texture) {
          engine::Log::Warning("GImageExtension.SetUrl: {} holds no picture ({})", url, error);
          return;
        }
        img->SetTexture(Wrap(texture));
      },
      [alive, fail = std::move(failCallback)](const engine::WebRequestPtr& www) {
        if (!alive() || !fail) return;
        fail(www->error().value_or("failed"));
      });
}

}  // namespace client
