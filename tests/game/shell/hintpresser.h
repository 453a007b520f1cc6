#pragma once
// A player who presses the hint at every turn of the story walk: before each
// action in a visit, once in every close-up, and once in every puzzle screen
// that leaves the visit's strip in sight (the navigation boards and the
// spinning pictures lay no backdrop over it), the hint charged each time.
// Each press must show the player something, read on the next step:
// - in a visit, a new ring around a thing on the screen (a shown object or
//   hotspot, or an item on the shown bar), or a bubble that says why it
//   rings nothing;
// - in a close-up, the close-up gone (a click anywhere takes what it shows);
// - in a puzzle, the screen's note that the hint cannot help there.
// A press that shows none of these is told in unanswered.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class C_HOLogic;
class C_PuzzleFrame;
class TFxSprite;

namespace storywalk {

class HintPresser {
 public:
  // The visit in play (by its screen's serial): a press, which is the step's
  // action (true), or, on the step after it, its answer read before the
  // step's own action (false).
  bool Scene(C_HOLogic& scene, int serial, int stage);
  // The close-up on top (by its screen's serial): true when it pressed.
  bool CloseUp(int serial, int stage);
  // The puzzle in play on top: true when it pressed or read the answer.
  bool Puzzle(C_PuzzleFrame& puzzle, int serial, int stage);

  struct Tally {
    int rings = 0;     // presses in a visit answered by a ring
    int closeUps = 0;  // close-ups the press took
    int notes = 0;     // puzzles whose note answered
    // Presses answered by a bubble that says why there is no ring: each
    // bubble's label, and the stages it was given in.
    std::map<std::string, std::set<int>> reasonStages;
  };
  Tally tally;
  std::vector<std::string> unanswered;

 private:
  void Press();
  void ReadSceneAnswer(C_HOLogic& scene, int stage);

  int mSceneSerial = -1;  // the screen of the visit whose answer is due
  std::shared_ptr<TFxSprite> mRingBefore;
  int mCloseUpSerial = -1;
  int mPuzzleSerial = -1;
  bool mPuzzleAnswerDue = false;
};

}  // namespace storywalk
