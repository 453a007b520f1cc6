/*
 * Runs the net puzzle on screen: the board decides what is tangled, and the button entities here
 * show it. Init builds the background, knots, click masks and ropes in that order. A press selects
 * the knot whose id the click plane holds, each move writes the new place to both the entity and
 * the board and lays the ropes again, and the release repaints the masks and tests for the win.
 * After a win, StepState takes over and leads to the celebration.
 */
#include "game/minigames/fishingnetlogic.h"

#include <algorithm>
#include <cmath>

#include "core/render/renderer.h"
#include "core/render/texture.h"
#include "game/content/records.h"
#include "game/shell/entities/clickplanes.h"
#include "game/shell/progress/playerprogress.h"

namespace {

TString Graphics(const char* picture) { return TString(GraphicsPicture(picture).c_str()); }

// The centre of a knot's 32-pixel picture from its top-left corner.
TVec2 KnotCentre(TVec2 topLeft) {
  // For the 32-pixel picture this is 16, so a knot at (160,105) has its centre at (176,121).
  const float half = static_cast<float>(kFishingnetKnotSize) / 2;
  return topLeft + TVec2(half, half);
}

// Per axis the smaller value plus half the difference.
TVec2 Midpoint(TVec2 a, TVec2 b) {
  return TVec2(std::min(a.x, b.x) + std::fabs(a.x - b.x) / 2, std::min(a.y, b.y) + std::fabs(a.y - b.y) / 2);
}

}  // namespace

TWindow* C_MG_FishingnetLogic::Create() { return new C_MG_FishingnetLogic; }

C_MG_FishingnetLogic::C_MG_FishingnetLogic() : C_MiniGame(kProtocol) {}

void C_MG_FishingnetLogic::Init(const TWindowStyle& style) {
  InitProtocolStart(style);
  BuildFromElements();
  ResetKnots();
  // Needs the cleared slots from ResetKnots. The masks come after it because they are loaded for
  // the knot entities it sets up, and they must be loaded before they are painted.
  BuildKnots(gFishingnetLayout);
  LoadKnotMasks();
  PaintKnotMasks();
  // The ropes are laid before the cover starts to fade, so the first frame
  // shows the tangle.
  UpdateRopes();
  InitProtocolEnd();
}

// Turns the stage's picture, cloud and water rows into background entities and skips rows of other
// kinds. The list is emptied first, so a repeated Init doesn't double the scenery.
void C_MG_FishingnetLogic::BuildFromElements() {
  mBackground.clear();
  int32_t count = 0;
  const SceneElement* rows = StageElements(count);
  for (int32_t i = 0; rows && i < count; ++i) {
    const SceneElement& e = rows[i];
    if (e.kind != kElemPicture && e.kind != kElemClouds && e.kind != kElemWater) continue;
    C_PictureEntity entity;
    entity.SetPicturePath(Graphics(e.picture));
    // The table holds speeds in hundredths: 50 becomes 0.5.
    entity.SetSpeedX(static_cast<float>(e.speed.x) / 100).SetSpeedY(static_cast<float>(e.speed.y) / 100);
    entity.SetName(TString(e.name)).SetId(e.id).SetCode(e.code);
    const TVec2 pos(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
    const TVec2 end(static_cast<float>(e.endPos.x), static_cast<float>(e.endPos.y));
    entity.SetPosition(pos);
    if (e.kind == kElemPicture) {
      entity.SetEndPosition(end).SetInteractive(e.interactive != 0);
    } else {
      // Water loops towards its end position, while clouds wrap around horizontally and need no
      // end.
      entity.SetStartPosition(pos).SetGroup(e.group).SetSubCode(e.subCode);
      if (e.kind == kElemWater) {
        entity.SetEndPosition(end);
        entity.SetLoopMotion(true);
      } else {
        entity.SetHorizontalWrap(true);
      }
    }
    entity.SetHidden(e.visibleAtStart == 0);
    mBackground.push_back(entity);
  }
}

// Clears all ten slots, not just the seven in use, because UpdateRopes, EachEntity and OnMouseUp
// walk the whole array.
void C_MG_FishingnetLogic::ResetKnots() {
  mBoard.Reset();
  for (FishingnetKnot& k : mKnots) {
    k.knot = C_ButtonEntity();
    k.knot.SetHidden(true);
    k.cutStates.fill(-1);
    for (C_FishingnetButtonEntity& rope : k.ropes) {
      rope = C_FishingnetButtonEntity();
      rope.SetHidden(true);
    }
  }
}

// The board is built first, and the entities then take their places and shown ropes from it, so
// both start out in agreement.
void C_MG_FishingnetLogic::BuildKnots(const FishingnetKnotSpec* layout) {
  mBoard.Build(layout, kFishingnetKnotCount);
  for (int32_t k = 0; k < mBoard.GetKnotCount(); ++k) {
    const FishingnetKnotSpec& spec = layout[k];
    const C_FishingnetBoard::Knot& place = mBoard.GetKnot(k);
    C_ButtonEntity& knot = mKnots[static_cast<size_t>(k)].knot;
    knot.SetExtraValue(spec.id);
    knot.SetId(spec.id).SetSpeedX(0).SetSpeedY(0);
    knot.SetPosition(place.position).SetSelected(false);
    const std::string picture = FishingnetKnotPicture(k);
    const TString over(PictureVariant(picture, kOverEnding).c_str());
    // The same picture serves the hover and the pressed state, so a grabbed knot looks like a
    // hovered one.
    knot.SetPictures(TString(picture.c_str()), over, over);
    knot.SetState(C_ButtonEntity::kNormal);
    knot.SetHidden(false).SetDisabled(spec.disabled != 0);
    for (int32_t j = 0; j < kFishingnetRopesPerKnot; ++j) {
      // The knot at the other end lists this rope as well, but hidden. Only the showing knot gets
      // a strip, so no rope is laid twice.
      if (!mBoard.IsRopeShown(k, j)) continue;
      C_FishingnetButtonEntity& rope = mKnots[static_cast<size_t>(k)].ropes[static_cast<size_t>(j)];
      rope.SetId(spec.id).SetSpeedX(0).SetSpeedY(0);
      rope.SetPosition(place.position + TVec2(15, 15));
      const TString red(PictureVariant(kFishingnetRopePicture, kFishingnetRedEnding).c_str());
      // Red is the picture of the hover and the clicked state; UpdateRopes picks kClicked to show
      // a tangled rope.
      rope.SetPictures(TString(kFishingnetRopePicture), red, red);
      rope.SetState(C_ButtonEntity::kNormal);
      rope.SetHidden(false).SetDisabled(false);
    }
  }
}

void C_MG_FishingnetLogic::LoadKnotMasks() {
  for (int32_t k = 0; k < mBoard.GetKnotCount(); ++k) LoadEntityMask(mKnots[static_cast<size_t>(k)].knot);
}

// The masks follow the knots only when one is dropped.
void C_MG_FishingnetLogic::PaintKnotMasks() {
  // Without the clearing, a moved knot would still answer clicks at its old place.
  ClearClickPlane(false);
  for (int32_t k = 0; k < mBoard.GetKnotCount(); ++k) PaintEntityMask(mKnots[static_cast<size_t>(k)].knot);
}

void C_MG_FishingnetLogic::UpdateRopes() {
  mBoard.CheckCrossings();
  for (int32_t k = 0; k < kFishingnetKnotSlots; ++k)
    for (int32_t j = 0; j < kFishingnetRopesPerKnot; ++j) {
      C_FishingnetButtonEntity& rope = mKnots[static_cast<size_t>(k)].ropes[static_cast<size_t>(j)];
      // The state is set before PlaceRope, which compares it with the state of the last cut to
      // decide whether the strip needs a new picture.
      rope.SetState(mBoard.IsRopeRed(k, j) ? C_ButtonEntity::kClicked : C_ButtonEntity::kNormal);
      if (mBoard.IsLiveRope(k, j)) PlaceRope(k, j);
    }
}

// Lays one strip between the centres of its two knots. For the rope 0-3 of the starting layout the
// centres are (176,121) and (153,311), so d is (23,-190), the length about 191.4, the midpoint
// (164.5,216) and the angle about -1.45 radians; the strip is cut 191 pixels wide.
void C_MG_FishingnetLogic::PlaceRope(int32_t owner, int32_t rope) {
  const TVec2 c1 = KnotCentre(mBoard.GetKnot(owner).position);
  const TVec2 c2 = KnotCentre(mBoard.GetKnot(mBoard.LinkOf(owner, rope)).position);
  const TVec2 d = c1 - c2;
  float length = std::sqrt(d.x * d.x + d.y * d.y);
  // Two knots in the same place would otherwise divide by zero below.
  if (length == 0) length = 1;
  C_FishingnetButtonEntity& strip = mKnots[static_cast<size_t>(owner)].ropes[static_cast<size_t>(rope)];
  strip.SetPosition(Midpoint(c1, c2));
  strip.SetRotation(std::atan2(d.y / length, d.x / length));
  strip.SetLength(length);
  // A strip is the rope picture of its state cut to its length: while one
  // knot moves, most ropes keep both, and their strips stay as they are.
  int32_t& cutState = mKnots[static_cast<size_t>(owner)].cutStates[static_cast<size_t>(rope)];
  const std::shared_ptr<TTexture>& cut = strip.GetCutPicture();
  if (cut && cut->GetWidth() == static_cast<int32_t>(length) && cutState == strip.GetState()) return;
  RebuildRopeStrip(strip);
  cutState = strip.GetState();
}

// Drops the old texture, then copies the start of the picture for the strip's state into a new
// one. Each early return leaves the strip without a cut picture, which PlaceRope takes as a reason
// to cut again.
void C_MG_FishingnetLogic::RebuildRopeStrip(C_FishingnetButtonEntity& strip) {
  if (strip.GetLength() == 0) strip.SetLength(kDefaultStripLength);
  if (const std::shared_ptr<TTexture>& old = strip.GetCutPicture()) old->Clear();
  strip.SetCutPicture(nullptr);
  std::shared_ptr<TTexture> source;
  if (strip.GetState() == C_ButtonEntity::kNormal) source = strip.GetPicture();
  if (strip.GetState() == C_ButtonEntity::kClicked) source = strip.GetClickPicture();
  // A strip with nothing to show (hidden, or in its hover state) needs no texture.
  if (!source) return;
  const int32_t length = static_cast<int32_t>(strip.GetLength());
  // A length below one pixel truncates to 0, and no texture is made for it.
  if (length <= 0) return;
  std::shared_ptr<TTexture> cut = TTexture::Create(length, kStripHeight, false, 0);
  if (!cut) return;
  // A rope longer than the picture takes what the picture has, never more.
  const TRect part(0, 0, std::min(length, source->GetWidth()), std::min(kStripHeight, source->GetHeight()));
  if (part.right > 0 && part.bottom > 0) source->CopyTo(0, 0, &part, cut);
  strip.SetCutPicture(cut);
}

// Cuts without PlaceRope's test: focus or a display mode change alters neither length nor state,
// so that test would keep the old textures.
void C_MG_FishingnetLogic::RebuildAllStrips() {
  for (FishingnetKnot& k : mKnots)
    for (C_FishingnetButtonEntity& rope : k.ropes) RebuildRopeStrip(rope);
}

// Ropes come before knots and the skip cover last, so a visitor that draws in this order puts the
// knots over the rope ends.
void C_MG_FishingnetLogic::EachEntity(const std::function<void(C_Entity&)>& visit) {
  for (C_PictureEntity& picture : mBackground) visit(picture);
  for (FishingnetKnot& k : mKnots)
    for (C_FishingnetButtonEntity& rope : k.ropes) visit(rope);
  for (FishingnetKnot& k : mKnots) visit(k.knot);
  visit(mSkipCover);
}

int32_t C_MG_FishingnetLogic::GetHeldKnot() const {
  for (int32_t k = 0; k < kFishingnetKnotSlots; ++k)
    if (mKnots[static_cast<size_t>(k)].knot.IsSelected()) return k;
  return -1;
}

bool C_MG_FishingnetLogic::OnMouseDown(TPoint point) {
  if (mState != kMGStatePlay) return false;
  const int32_t id = GetClickId(point);
  // Only the knots paint the plane; any other value names no knot.
  if (id >= 1 && id <= mBoard.GetKnotCount()) {
    // Ids in the click plane start at 1 and slots at 0: id 3 is slot 2.
    C_ButtonEntity& knot = mKnots[static_cast<size_t>(id - 1)].knot;
    knot.SetState(C_ButtonEntity::kOver);
    knot.SetSelected(true);
    PlaySound(kFishingnetGrabSound, false);
  }
  return false;
}

bool C_MG_FishingnetLogic::OnMouseMove(TPoint point) {
  if (mState != kMGStatePlay) return false;
  bool held = false;
  for (int32_t k = 0; k < mBoard.GetKnotCount(); ++k) {
    C_ButtonEntity& knot = mKnots[static_cast<size_t>(k)].knot;
    if (!knot.IsSelected()) {
      knot.SetState(C_ButtonEntity::kNormal);
      continue;
    }
    held = true;
    const TVec2 half = knot.GetHalfSize();
    // Centres the knot on the pointer: with a half size of 16, a pointer at (300,200) puts the
    // corner at (284,184) before clamping.
    const TVec2 at(static_cast<float>(point.x - static_cast<int32_t>(half.x)),
                   static_cast<float>(point.y - static_cast<int32_t>(half.y)));
    const TVec2 clamped = C_FishingnetBoard::ClampToDragArea(at);
    knot.SetPosition(clamped);
    // The entity is what is shown and the board is what is tested, so both take the clamped place.
    // UpdateRopes then refreshes the red flags, which OnMouseUp relies on without checking the
    // crossings again.
    mBoard.SetKnotPosition(k, clamped);
    UpdateRopes();
  }
  // Hover is looked up only when nothing is dragged. The loop above has already set every knot in
  // use back to normal, so at most one lights up.
  if (!held) {
    const int32_t id = GetClickId(point);
    if (id >= 1 && id <= mBoard.GetKnotCount()) mKnots[static_cast<size_t>(id - 1)].knot.SetState(C_ButtonEntity::kOver);
  }
  return false;
}

bool C_MG_FishingnetLogic::OnMouseUp(TPoint) {
  if (mState != kMGStatePlay) return false;
  for (FishingnetKnot& k : mKnots) {
    if (!k.knot.IsSelected()) continue;
    k.knot.SetSelected(false);
    k.knot.SetState(C_ButtonEntity::kNormal);
    PaintKnotMasks();
    // The state is tested again inside the loop so that a win entered for one knot isn't entered
    // again for another selected one.
    if (mState == kMGStatePlay && mBoard.IsUntangled()) {
      EnterWon();
      PlayWinEffectsBig();
    }
  }
  return false;
}

void C_MG_FishingnetLogic::OnFocus(TWindow* previous) {
  C_MiniGame::OnFocus(previous);
  RebuildAllStrips();
}

void C_MG_FishingnetLogic::SendGameMessage(const TString& message) {
  if (message == "togglefullscreen") RebuildAllStrips();
  C_MiniGame::SendGameMessage(message);
}

void C_MG_FishingnetLogic::StepState() {
  switch (mState) {
    case kMGStateWon:
      // The drop's celebration plays first; the encyclopedia opens 20 updates on.
      if (mTickCount % kWinWait != 0) break;
      if (C_PlayerProgress* progress = GetPlayerProgress()) progress->UnlockEncyclopediaEntry();
      // Restarts the count for the celebration, which would otherwise begin with the updates spent
      // waiting.
      mTickCount = 0;
      mState = kStateCelebrating;
      break;
    case kStateCelebrating:
      StepCelebration(true, false);
      break;
    default:
      C_MiniGame::StepState();
      break;
  }
}
