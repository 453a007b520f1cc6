#pragma once
// The frame animations of the scenes: an animated sprite whose frames are
// stepped by time (C_StaticAnimEntity), optionally moving along a straight
// Bezier path with a slow start and end (C_SplineAnimEntity). The screens
// call Animate from their frame move for its answer, and Draw from their draw.
#include <cstdint>
#include <memory>

#include "game/shell/entities/bezierpath.h"
#include "game/shell/entities/buttonentity.h"
#include "game/shell/entities/entity.h"

class TAnimatedSprite;

class C_StaticAnimEntity : public C_Entity {
 public:
  C_StaticAnimEntity();
  ~C_StaticAnimEntity() override;
  C_StaticAnimEntity(const C_StaticAnimEntity&) = default;
  C_StaticAnimEntity& operator=(const C_StaticAnimEntity&) = default;

  // Steps the frames when due; true once when a run without ping-pong or
  // loop has just reached an end.
  virtual bool Animate(uint32_t time);
  void Step(uint32_t time) override { Animate(time); }
  // Draws the current frame at the position.
  void Draw(uint32_t time) override;

  void SetFrame(int32_t n) { mFrames.SetFrame(n); }
  int32_t GetFrame() const { return mFrames.frame; }
  bool IsValidFrame(int32_t n) const { return mFrames.IsValidFrame(n); }
  void Play(int32_t n) { mFrames.Play(n); }
  void Stop() { mFrames.running = false; }
  bool IsRunning() const { return mFrames.running; }
  C_FrameStepper& Frames() { return mFrames; }
  const std::shared_ptr<TAnimatedSprite>& GetSprite() const { return mSprite; }

 private:
  std::shared_ptr<TAnimatedSprite> mSprite;
  C_FrameStepper mFrames;
};

class C_SplineAnimEntity : public C_StaticAnimEntity {
 public:
  // The straight path from trunc(start) to trunc(end), control points on the
  // ends, path speed = speed x / 1000.
  virtual void StartPath();
  // -1 when hidden; 0 until the move interval has passed since the last
  // move; else steps the path, moves there and answers the group once the
  // path has ended (and on every later due call), else 0.
  virtual int32_t MoveAlongPath(uint32_t time);

  void SetMoveInterval(uint32_t ms) { mMoveInterval = ms; }
  const C_BezierPath& GetPath() const { return mPath; }

 private:
  C_BezierPath mPath;
  uint32_t mLastMoveTime = 0;
  uint32_t mMoveInterval = 0;
};
