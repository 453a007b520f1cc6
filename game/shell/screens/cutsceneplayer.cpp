/*
 * Turns the rows of the cut-scene tables into panels and plays them against the shot's clock.
 * Start and NextShot let BuildShot fill mPanels; RunEvents then compares the time since
 * mShotStartMs with each row's start and end, switches pictures itself and passes texts, portraits
 * and the end to the view. Step and Draw only forward to the pictures. SelectComic has to come
 * before Start, and the clock passed in must be the same one throughout.
 */
#include "game/content/names/contentnames.h"
#include "game/shell/screens/cutsceneplayer.h"

#include <iterator>

#include "game/content/tables.h"
#include "game/shell/screens/screentext.h"

namespace {

bool Is(const CutSceneEvent& event, CutSceneEventKind kind) { return event.kind == static_cast<int32_t>(kind); }

}  // namespace

C_CutScenePlayer::C_CutScenePlayer(C_CutSceneView& view) : mView(view) {}

void C_CutScenePlayer::SelectComic(const TString& stageName) {
  for (int32_t comic = 0; comic < 9; ++comic)
    if (stageName == TString::Format("cs_%03d", comic + 1)) {
      mComicIndex = comic;
      return;
    }
}

void C_CutScenePlayer::Start(uint32_t now) {
  mShotOrdinal = 0;
  BuildShot();
  mShotStartMs = now;
}

// Counts only this comic's rows, so table order is playing order. If its rows name shots 7, 8 and
// 9, ordinal 1 skips the first and returns 8.
int32_t C_CutScenePlayer::GetShotOfComic() const {
  int32_t count = 0;
  for (const ComicShot& row : gComicShots) {
    if (row.comic != mComicIndex) continue;
    if (count == mShotOrdinal) return row.shot;
    ++count;
  }
  return -1;
}

// A duration of 0 means no slide. Otherwise the division rounds down: 100 pixels in 170 ms gives
// 10 frames and 10 pixels per frame, while 10 ms gives 0 frames, raised to 1 to avoid dividing by
// zero.
void C_CutScenePlayer::InitPanelMove(PanelMove& move) {
  if (move.moveMs == 0) {
    move.speedX = move.speedY = 0;
    return;
  }
  uint32_t frames = move.moveMs / kFrameMs;
  if (frames == 0) frames = 1;
  move.speedX = static_cast<float>(move.to.x - move.from.x) / static_cast<float>(frames);
  move.speedY = static_cast<float>(move.to.y - move.from.y) / static_cast<float>(frames);
}

// Appends to mPanels without emptying it; NextShot clears the list first. Past the comic's end the
// shot is -1, and if no row carries that number the list stays empty, which NextShot takes as the
// end.
void C_CutScenePlayer::BuildShot() {
  const int32_t shot = GetShotOfComic();
  mView.SetText(TString());
  // Holds the speeds of the last picture row. Text and portrait rows in between leave it alone,
  // and a flagged picture with none before it gets speed 0.
  PanelMove previous;
  for (size_t row = 0; row < std::size(gCutSceneEvents); ++row) {
    const CutSceneEvent& event = gCutSceneEvents[row];
    if (event.shot != shot) continue;
    CutScenePanel panel;
    // The table row is kept because RunEvents reads the times and the target from there.
    panel.eventIndex = static_cast<int32_t>(row);
    panel.picture.SetPosition(TVec2(static_cast<float>(event.from.x), static_cast<float>(event.from.y)));
    if (Is(event, CutSceneEventKind::Picture)) {
      PanelMove move{event.from, event.to, event.moveMs};
      InitPanelMove(move);
      // A picture of several parts slides in step with the part above it.
      if (event.flag) {
        move.speedX = previous.speedX;
        move.speedY = previous.speedY;
      }
      previous = move;
      panel.picture.SetEndPosition(TVec2(static_cast<float>(event.to.x), static_cast<float>(event.to.y)));
      panel.picture.SetSpeedX(move.speedX).SetSpeedY(move.speedY);
      if (*event.picture) panel.picture.SetPicturePath(TString(GraphicsPicture(event.picture)));
      panel.picture.SetAlpha(1).SetAlphaSpeed(0);
    } else if (Is(event, CutSceneEventKind::Text)) {
      panel.text = GetScreenString(event.textId);
    }
    // Nothing shows until RunEvents reaches the row's start time.
    panel.picture.SetHidden(true);
    mPanels.push_back(std::move(panel));
  }
  mView.RaiseTextBox();
}

// Looks one step ahead: at x 95 with speed 10 and target 100, the next step would reach 105, so
// the entity is put on 100 and stopped. An axis with speed 0 is left alone.
void C_CutScenePlayer::MovePanel(C_Entity& entity, float targetX, float targetY) {
  const TVec2 p = entity.GetPosition();
  const float sx = entity.GetSpeedX();
  if ((sx > 0 && targetX <= p.x + sx) || (sx < 0 && targetX >= p.x + sx)) {
    entity.SetPosition(TVec2(targetX, entity.GetPosition().y));
    entity.SetSpeedX(0);
  }
  const float sy = entity.GetSpeedY();
  if ((sy > 0 && targetY <= p.y + sy) || (sy < 0 && targetY >= p.y + sy)) {
    // Reads the position again, since x may just have been set to its target above.
    entity.SetPosition(TVec2(entity.GetPosition().x, targetY));
    entity.SetSpeedY(0);
  }
}

void C_CutScenePlayer::RunEvents(uint32_t now) {
  // Unsigned subtraction stays right even when the clock wraps past its largest value.
  const uint32_t elapsed = now - mShotStartMs;
  for (CutScenePanel& panel : mPanels) {
    if (panel.finished) continue;
    const CutSceneEvent& event = gCutSceneEvents[panel.eventIndex];
    switch (static_cast<CutSceneEventKind>(event.kind)) {
      case CutSceneEventKind::Picture:
        if (!panel.started && elapsed >= event.startMs) {
          panel.picture.SetHidden(false);
          panel.started = true;
        } else if (panel.started && event.endMs != 0 && elapsed >= event.endMs) {
          panel.picture.SetHidden(true);
          panel.finished = true;
        } else if (panel.started) {
          MovePanel(panel.picture, static_cast<float>(event.to.x), static_cast<float>(event.to.y));
        }
        break;
      case CutSceneEventKind::Text:
        if (!panel.started && elapsed >= event.startMs) {
          mView.SetText(panel.text);
          panel.started = true;
        } else if (panel.started && event.endMs != 0 && elapsed >= event.endMs) {
          // Empties the box whatever it holds. If one subtitle ends and another starts at 3000 ms,
          // the new one's row must come later in the table, or this would wipe it.
          mView.SetText(TString());
          panel.started = false;
          panel.finished = true;
        }
        break;
      case CutSceneEventKind::Portrait:
        if (!panel.started && elapsed >= event.startMs) {
          mView.ShowPortrait(event.picture);
          panel.started = true;
        } else if (panel.started && elapsed >= event.endMs) {
          panel.started = false;
          panel.finished = true;
          mView.HidePortraits();
        }
        break;
      case CutSceneEventKind::EndShot:
        if (elapsed >= event.startMs) {
          panel.finished = true;
          NextShot(now);  // the panels are the next shot's now
          // NextShot has emptied and refilled the vector, so going on with the loop would use
          // invalid iterators.
          return;
        }
        break;
      case CutSceneEventKind::Stop:
        if (elapsed >= event.startMs) {
          panel.finished = true;
          mView.EndComic();
          return;
        }
        break;
    }
  }
}

void C_CutScenePlayer::NextShot(uint32_t now) {
  mView.HidePortraits();
  mView.SetText(TString());
  mPanels.clear();
  ++mShotOrdinal;
  // The old panels must be gone by now, as the new ones are added at the end.
  BuildShot();
  if (mPanels.empty()) mView.EndComic();
  mShotStartMs = now;
}

void C_CutScenePlayer::Step(uint32_t time) {
  for (CutScenePanel& panel : mPanels) panel.picture.Step(time);
}

void C_CutScenePlayer::Draw(uint32_t time) {
  for (CutScenePanel& panel : mPanels) panel.picture.Draw(time);
}
