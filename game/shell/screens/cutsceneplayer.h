#pragma once
// C_CutScenePlayer: the timeline of a comic-strip cut-scene. A comic is a run
// of shots (gComicShots); a shot is the events of gCutSceneEvents that name
// it: picture layers that appear, slide and disappear, portraits and
// subtitles, on a millisecond clock that restarts with every shot. The player
// keeps one panel per event of the current shot and asks its view to show
// texts and portraits and to end the comic; the screen window draws the
// panels and feeds the player its clock.
#include <cstdint>
#include <vector>

#include "core/base/mathtypes.h"
#include "core/base/tstring.h"
#include "game/content/records.h"
#include "game/shell/entities/pictureentity.h"

// The run-time state of one event of the current shot.
struct CutScenePanel {
  int32_t eventIndex = 0;
  C_PictureEntity picture;
  TString text;
  bool started = false;
  bool finished = false;
};

// A picture's slide while a shot is built.
struct PanelMove {
  TPoint from;
  TPoint to;
  uint32_t moveMs = 0;
  float speedX = 0;  // pixels per drawn frame
  float speedY = 0;
};

// What the player asks of the screen that shows it.
class C_CutSceneView {
 public:
  virtual ~C_CutSceneView() = default;
  virtual void SetText(const TString& text) = 0;
  virtual void RaiseTextBox() = 0;
  virtual void ShowPortrait(const TString& name) = 0;
  virtual void HidePortraits() = 0;
  virtual void EndComic() = 0;
};

class C_CutScenePlayer {
 public:
  static constexpr uint32_t kFrameMs = 16;

  explicit C_CutScenePlayer(C_CutSceneView& view);

  // The comic of a stage named "cs_001" to "cs_009"; any other name keeps
  // the comic chosen before (0 at first).
  void SelectComic(const TString& stageName);
  int32_t GetComicIndex() const { return mComicIndex; }
  // The first shot of the comic, its clock starting now.
  void Start(uint32_t now);
  // The shot number of the current ordinal in the comic; -1 past its end.
  int32_t GetShotOfComic() const;
  void BuildShot();
  // Runs the events that are due at now on the shot's clock.
  void RunEvents(uint32_t now);
  // On to the next shot; past the last one the comic ends.
  void NextShot(uint32_t now);
  // Steps the panels' pictures (their fades and motion).
  void Step(uint32_t time);
  // Draws the panels' pictures in table order.
  void Draw(uint32_t time);

  // Speed from the move's duration in 16 ms frames; a move shorter than one
  // frame takes one frame.
  static void InitPanelMove(PanelMove& move);
  // Stops the entity on the target, per axis, once its next step would reach
  // or pass it.
  static void MovePanel(C_Entity& entity, float targetX, float targetY);

  const std::vector<CutScenePanel>& GetPanels() const { return mPanels; }
  int32_t GetShotOrdinal() const { return mShotOrdinal; }
  uint32_t GetShotStart() const { return mShotStartMs; }

 private:
  C_CutSceneView& mView;
  std::vector<CutScenePanel> mPanels;
  uint32_t mShotStartMs = 0;
  int32_t mComicIndex = 0;
  int32_t mShotOrdinal = 0;
};
