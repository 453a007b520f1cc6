#include "core/render/renderer.h"

#include "core/base/log.h"

namespace {

TRenderer* gRenderer = nullptr;

TRendererBackendFactory& Factory() {
  static TRendererBackendFactory factory;
  return factory;
}

// A back end for a renderer made before the platform installed one: no frame
// can begin, the rest is accepted.
class TNoBackend : public TRendererBackend {
 public:
  bool BeginDraw() override {
    WriteLog("ERROR: BeginDraw without a renderer back end");
    return false;
  }
  void EndDraw() override {}
  void ClearZBuffer(float) override {}
  void SetViewport(const TRect& rect) override { mViewport = rect; }
  TRect GetViewport() override { return mViewport; }
  void SetScissorRect(const TRect&) override {}
  void FillRect(const TRect&, const TColor&) override {}
  void SetOption(const TString&, const TString&) override {}

 private:
  TRect mViewport;
};

}  // namespace

void SetRendererBackendFactory(TRendererBackendFactory factory) { Factory() = std::move(factory); }

TRenderer* GetRenderer() {
  if (!gRenderer) {
    std::unique_ptr<TRendererBackend> backend = Factory() ? Factory()() : nullptr;
    if (!backend) backend = std::make_unique<TNoBackend>();
    gRenderer = new TRenderer(std::move(backend));
  }
  return gRenderer;
}

void DestroyRenderer() {
  delete gRenderer;
  gRenderer = nullptr;
}

TRenderer::TRenderer(std::unique_ptr<TRendererBackend> backend) : mBackend(std::move(backend)) {}

TRenderer::~TRenderer() = default;

bool TRenderer::BeginDraw() {
  mMutex.Lock();
  mInFrame = mBackend->BeginDraw();
  if (!mInFrame) mMutex.Unlock();
  return mInFrame;
}

void TRenderer::EndDraw() {
  if (!mInFrame) {
    WriteLog("ERROR: Calling EndDraw outside of a BeginDraw block!");
    return;
  }
  FlushBatch();
  mBackend->EndDraw();
  mInFrame = false;
  mMutex.Unlock();
}

void TRenderer::ClearZBuffer(float z) {
  FlushBatch();
  mBackend->ClearZBuffer(z);
}

TRect TRenderer::GetViewport() { return mBackend->GetViewport(); }

void TRenderer::SetViewport(const TRect& rect) {
  if (mViewportStack.empty()) {
    mViewportStack.push_back(rect);
    FlushBatch();
  } else if (!(mViewportStack.back() == rect)) {
    FlushBatch();
    mViewportStack.back() = rect;
  }
  mBackend->SetViewport(rect);
}

void TRenderer::PushViewport(const TRect& rect) {
  // The copy of the current entry is what SetViewport overwrites, so the
  // saved viewport is the entry below it.
  mViewportStack.push_back(mViewportStack.empty() ? mBackend->GetViewport() : mViewportStack.back());
  SetViewport(rect);
}

void TRenderer::PopViewport() {
  if (mViewportStack.size() < 2) return;
  SetViewport(mViewportStack[mViewportStack.size() - 2]);
  mViewportStack.pop_back();
}

void TRenderer::PushClipRect(const TRect& rect) {
  FlushBatch();
  mClipStack.push_back(rect);
  mBackend->SetScissorRect(rect);
}

void TRenderer::SetClipRect(const TRect& rect) {
  FlushBatch();
  if (mClipStack.empty())
    mClipStack.push_back(rect);
  else
    mClipStack.back() = rect;
  mBackend->SetScissorRect(rect);
}

void TRenderer::PopClipRect() {
  if (mClipStack.size() < 2) return;
  FlushBatch();
  mClipStack.pop_back();
  mBackend->SetScissorRect(mClipStack.back());
}

TRect TRenderer::GetClipRect() const { return mClipStack.empty() ? TRect() : mClipStack.back(); }

void TRenderer::FillRect(const TRect& rect, const TColor& color) {
  FlushBatch();
  TRect viewport = mBackend->GetViewport();
  TRect target(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
               rect.bottom + viewport.top);
  target.SetIntersection(target, viewport);
  if (target.left >= mLogicalWidth || target.top >= mLogicalHeight || target.right < 0 || target.bottom < 0)
    return;
  if (target.left < 0) target.left = 0;
  if (target.top < 0) target.top = 0;
  if (target.right > mLogicalWidth) target.right = mLogicalWidth;
  if (target.bottom > mLogicalHeight) target.bottom = mLogicalHeight;
  if (target.right <= target.left || target.bottom <= target.top) return;
  mBackend->FillRect(target, color);
}

void TRenderer::SetOption(const TString& key, const TString& value) {
  if (key == "width")
    mLogicalWidth = value.ToInt();
  else if (key == "height")
    mLogicalHeight = value.ToInt();
  mBackend->SetOption(key, value);
}
