#pragma once
// Memory that engine-side stores keep for a script (the texts it sets, the
// names it gives, the hot keys it registers), counted against the memory cap
// of the script state that filled them for as long as they keep it, beside
// that state's own heap.
//
// The script layer keeps a TMemoryAccount per state and makes it current
// (TMemoryAccountScope) while an engine function called by a script of that
// state runs. A store keeps a TMemoryCharge beside each thing it keeps and
// sets it to the bytes kept: the current account is charged, or no one when
// the engine itself fills the store. Charging never fails: the script layer
// refuses a call that would store past the cap before it stores anything.
//
// Stores may outlive the state that filled them (the game state outlives any
// one script). What a closed account still has charged is left behind: it
// counts against the cap of every state from then on, until the stores let
// it go, so that scripts made one after another cannot pile up more than one
// cap's worth between them.
#include <atomic>
#include <cstddef>
#include <memory>

class TMemoryAccount {
 public:
  // What stores keep for the account's state now.
  size_t GetHeld() const { return mHeld.load(std::memory_order_relaxed); }
  void Charge(size_t bytes);
  void Release(size_t bytes);
  // The state is gone: what it has charged is left behind.
  void Close();

  // What closed accounts still have charged, in the whole process.
  static size_t GetLeftBehind();

 private:
  std::atomic<size_t> mHeld{0};
  std::atomic<bool> mClosed{false};
};

// Makes the account current for its lifetime (null: no one's), then the one
// before it again.
class TMemoryAccountScope {
 public:
  explicit TMemoryAccountScope(const std::shared_ptr<TMemoryAccount>* account);
  ~TMemoryAccountScope();
  TMemoryAccountScope(const TMemoryAccountScope&) = delete;
  TMemoryAccountScope& operator=(const TMemoryAccountScope&) = delete;

  // The account charged now on this thread; null when none is.
  static const std::shared_ptr<TMemoryAccount>* Current();

 private:
  const std::shared_ptr<TMemoryAccount>* mPrevious;
};

class TMemoryCharge {
 public:
  // A map or set node with its key's and value's headers: what a store
  // keeps for an entry beside the bytes of its texts.
  static constexpr size_t kEntryBytes = 96;

  TMemoryCharge() = default;
  ~TMemoryCharge() { Release(); }
  TMemoryCharge(TMemoryCharge&& other) noexcept;
  TMemoryCharge& operator=(TMemoryCharge&& other) noexcept;
  TMemoryCharge(const TMemoryCharge&) = delete;
  TMemoryCharge& operator=(const TMemoryCharge&) = delete;

  // The store now keeps that many bytes, for whoever fills it now: the
  // account charged before gets its bytes back, and the current one (if any)
  // is charged.
  void Set(size_t bytes);
  // Gives the bytes back: the store keeps nothing for anyone.
  void Release();
  size_t GetBytes() const { return mAccount ? mBytes : 0; }

 private:
  std::shared_ptr<TMemoryAccount> mAccount;
  size_t mBytes = 0;
};
