/*
 * Keeps a value from 0 to 1 in step with a thumb image that slides along a rail of three textures.
 * The mouse methods turn the pointer's place into SetValue calls while mDragging is set, and
 * SetValue moves the thumb and tells the parent through Notify. The thumb is a child window that
 * can be taken away at any time, so the methods check mThumb before using it. UpdateThickness sets
 * only the side across the rail; the length comes from the layout.
 */
#include "core/widgets/slider.h"

#include <algorithm>
#include <cmath>

#include "core/files/pathalias.h"
#include "core/render/effect.h"
#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "core/widgets/image.h"
#include "core/windows/message.h"
#include "core/windows/windowstyle.h"

namespace {

// The right and bottom edges are outside: a thumb from 90 to 110 holds 109 but not 110.
bool Inside(const TRect& r, TPoint p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

TWindow* TSlider::Create() { return new TSlider(); }

TSlider::TSlider() : mThumb(new TImage()) {}

TSlider::~TSlider() {
  // Until it is a child the thumb is the slider's own.
  if (mThumb && !mThumb->GetParent()) delete mThumb;
}

bool TSlider::RemoveChild(TWindow* child) {
  // The pointer is dropped before the base class lets the child go, so nothing here can reach it
  // afterwards. A thumb that is not yet a child keeps its pointer, because the destructor still
  // has to delete it.
  if (child && child == mThumb && HasChild(child)) mThumb = nullptr;
  return TWindow::RemoveChild(child);
}

void TSlider::Init(const TWindowStyle& style) {
  TWindow::Init(style);
  // A repeated Init runs only the base part and keeps the value, pictures and thumb.
  if (mInitialised) return;
  mInitialised = true;
  const int32_t w = style.GetInt("w", 0), h = style.GetInt("h", 0);
  // Without an "hslider" value the shape decides: 200 by 20 is horizontal, while a square is
  // vertical.
  mHorizontal = style.GetValue("hslider").type != TStyleValue::kNil ? style.GetBool("hslider", false) : h < w;
  const TString top = style.GetString("railtop", TString());
  const TString middle = style.GetString("railmid", TString());
  const TString bottom = style.GetString("railbot", TString());
  const TString image = style.GetString("sliderimage", TString());
  const TString hover = style.GetString("sliderrollimage", TString());
  const TString name = style.GetString("name", TString());
  const float scale = float(style.GetNumber("scale", 1.0));
  mThumbOffset = style.GetInt("yoffset", 0);
  // Silent, so the parent gets no message during set-up. The thumb has no picture yet, so
  // UpdateThumb below places it again once its size is known.
  SetValue(float(style.GetNumber("value", 0.0)), true);
  auto load = [](const TString& n) {
    return n.IsNotEmpty() && IsDataPictureName(n, "Slider") ? TTexture::Get(n) : nullptr;
  };
  std::shared_ptr<TTexture> thumb = load(image), thumbHover = load(hover);
  SetName(name);
  // Must be set before the rails and thumb images, since both calls measure with it.
  mScale = scale;
  SetRails(load(top), load(middle), load(bottom));
  SetThumbImages(thumb, thumbHover);
  UpdateThumb();
  if (mThumb && !mThumb->GetParent()) {
    AddChild(mThumb, true);
    UpdateThickness();
  }
}

void TSlider::SetValue(float value, bool silent) {
  // The parent is told even when the clamped value equals the old one.
  mValue = std::clamp(value, 0.0f, 1.0f);
  if (!mThumb) return;
  UpdateThumb();
  if (!silent) Notify(kSliderValChanged);
}

void TSlider::Notify(int kind) {
  if (TWindow* parent = GetParent()) parent->SendMessage(new TMessage(kind, GetName()));
}

void TSlider::UpdateThumb() {
  if (!mThumb) return;
  // The thumb travels the length less its own size, so that it ends flush with the rail: at 200
  // wide with a thumb of 20, value 0.5 puts it at 90 and value 1 at 180.
  if (mHorizontal)
    mThumb->SetPosition(int32_t(mValue * float(GetWidth() - mThumb->GetWidth())), mThumbOffset);
  else
    mThumb->SetPosition(mThumbOffset, int32_t(mValue * float(GetHeight() - mThumb->GetHeight())));
}

void TSlider::SetRails(const std::shared_ptr<TTexture>& top, const std::shared_ptr<TTexture>& middle,
                       const std::shared_ptr<TTexture>& bottom) {
  mRails[0] = top;
  mRails[1] = middle;
  mRails[2] = bottom;
  UpdateThickness();
}

void TSlider::SetThumbImages(const std::shared_ptr<TTexture>& image, const std::shared_ptr<TTexture>& hover) {
  mThumbImage = image;
  mThumbHover = hover;
  if (mThumb) {
    mThumb->SetTexture(image, mScale);
    if (!mThumb->GetParent()) AddChild(mThumb, true);
  }
  UpdateThickness();
}

void TSlider::UpdateThickness() {
  int32_t thickness = 0;
  // A rail's width counts for a horizontal slider too, because Draw turns the pictures. At scale
  // 1, a rail 24 wide and a thumb 20 thick with offset 3 give max(24, 23) = 24.
  for (const auto& rail : mRails)
    if (rail) thickness = std::max(thickness, int32_t(mScale * float(rail->GetWidth())));
  if (mThumb)
    thickness = std::max(thickness, std::abs(mThumbOffset) + (mHorizontal ? mThumb->GetHeight() : mThumb->GetWidth()));
  mThickness = thickness;
  if (mHorizontal)
    SetSize(GetWidth(), thickness);
  else
    SetSize(thickness, GetHeight());
}

TRect TSlider::ThumbRect() const {
  if (!mThumb) return TRect(0, 0, 0, 0);
  const TRect& r = mThumb->GetRect();
  return TRect(r.left, r.top, r.left + mThumb->GetWidth(), r.top + mThumb->GetHeight());
}

void TSlider::ShowThumb(bool hover) {
  if (mThumb) mThumb->SetTexture(hover ? mThumbHover : mThumbImage, mScale);
}

bool TSlider::OnMouseDown(TPoint point) {
  if (!mThumb) return false;
  const TRect thumb = ThumbRect();
  if (Inside(thumb, point)) {
    mDragging = true;
    SetHoverTracking(true);
    return true;
  }
  // A press on the rail leaves the value alone and lets the parent decide how far to page. With
  // the thumb at 90 to 110, a press at 50 sends kSliderPageUp and one at 150 sends
  // kSliderPageDown.
  const bool before = mHorizontal ? point.x < thumb.left : point.y < thumb.top;
  Notify(before ? kSliderPageUp : kSliderPageDown);
  return true;
}

bool TSlider::OnMouseMove(TPoint point) {
  const bool overThumb = Inside(ThumbRect(), point);
  // The hover picture stays on for the whole drag, even when the pointer runs off the thumb.
  ShowThumb(overThumb || mDragging);
  if (Inside(GetClientRect(), point) || mDragging) {
    SetHoverTracking(true);
  } else {
    SetHoverTracking(false);
    ShowThumb(false);
  }
  if (!mDragging) return false;
  // A slider without length has no place along it.
  const int32_t length = mHorizontal ? GetWidth() : GetHeight();
  const float along = float(mHorizontal ? point.x : point.y);
  // The pointer is measured against the full length, not the thumb's travel: x = 50 on a width of
  // 200 gives 0.25. A pointer beyond either end is clamped by SetValue.
  SetValue(length > 0 ? along / float(length) : 0.0f, false);
  return true;
}

bool TSlider::OnMouseUp(TPoint point) {
  if (!mDragging) return false;
  mDragging = false;
  ShowThumb(Inside(ThumbRect(), point));
  if (!Inside(GetClientRect(), point)) {
    SetHoverTracking(false);
    ShowThumb(false);
  }
  // Sent last, so a parent that asks during the message finds IsDragging false and the final value
  // in place.
  Notify(kSliderMouseUp);
  return true;
}

bool TSlider::OnMouseLeave() {
  // A drag goes on outside the window; OnMouseUp does the tidying up instead.
  if (mDragging) return true;
  ShowThumb(false);
  SetHoverTracking(false);
  return true;
}

void TSlider::Draw() {
  TRenderer* renderer = GetRenderer();
  TDraw2dScope scope;
  auto* effect = dynamic_cast<TBasicEffect*>(renderer->Get2dEffect().get());
  if (!effect) return;
  const int32_t width = GetWidth(), height = GetHeight();
  const int32_t side = mHorizontal ? height : width;
  const int32_t length = mHorizontal ? width : height;
  const int32_t capTop = mRails[0] ? mRails[0]->GetHeight() : 0;
  const int32_t capBottom = mRails[2] ? mRails[2]->GetHeight() : 0;
  // Two triangles covering the unit square, sharing the diagonal from (1,0) to (0,1). The same
  // numbers serve as texture coordinates.
  static constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  const TColor32 color(255, 255, 255, int(mRailAlpha * 255.0f));
  bool first = true;
  int32_t along = 0;
  for (int part = 0; part < 3; ++part) {
    const std::shared_ptr<TTexture>& rail = mRails[part];
    if (!rail) continue;
    if (first) {
      effect->SetBlendMode(0);
      effect->SetCullMode(1);
      first = false;
    }
    const int32_t tw = rail->GetWidth();
    // The middle part stretches over what the caps leave: a length of 200 with caps of 10 gives
    // 180.
    const int32_t size = part == 1 ? length - capTop - capBottom : rail->GetHeight();
    const int32_t across = (side - tw) / 2;
    TLitVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
      const float cx = kCorners[i][0], cy = kCorners[i][1];
      // For a horizontal slider x and y trade places while u and v stay, which turns the picture
      // so that its height runs along the rail.
      const float x = mHorizontal ? float(along) + float(size) * cy : float(across) + float(tw) * cx;
      const float y = mHorizontal ? float(across) + float(tw) * cx : float(along) + float(size) * cy;
      vertices[i].position = TVec3(x, y, 0.1f);
      vertices[i].color = color;
      vertices[i].u = cx;
      vertices[i].v = cy;
    }
    effect->SetTexture(rail);
    renderer->DrawVertices(kTriangleList, TVertexSet(vertices, 6, kVertexFormat2d));
    along += size;
  }
}
