/*
 * Charges the bytes a store keeps to whichever account is current on the calling thread.
 * TMemoryAccountScope sets a thread-local pointer; TMemoryCharge::Set reads it and moves its bytes
 * to that account. The charge shares ownership, so an account outlives its script state until the
 * last charge lets go. After Close, charges and releases also adjust one process-wide total.
 */
#include "core/base/memorycharge.h"

#include <utility>

namespace {

// Points at the caller's shared_ptr without sharing ownership, so that shared_ptr must outlive the
// scope.
thread_local const std::shared_ptr<TMemoryAccount>* tCurrent = nullptr;

std::atomic<size_t> gLeftBehind{0};

}  // namespace

void TMemoryAccount::Charge(size_t bytes) {
  mHeld.fetch_add(bytes, std::memory_order_relaxed);
  if (mClosed.load(std::memory_order_relaxed)) gLeftBehind.fetch_add(bytes, std::memory_order_relaxed);
}

void TMemoryAccount::Release(size_t bytes) {
  mHeld.fetch_sub(bytes, std::memory_order_relaxed);
  if (mClosed.load(std::memory_order_relaxed)) gLeftBehind.fetch_sub(bytes, std::memory_order_relaxed);
}

void TMemoryAccount::Close() {
  // Only the first call adds the held bytes; a second would count them twice.
  if (mClosed.exchange(true, std::memory_order_relaxed)) return;
  gLeftBehind.fetch_add(GetHeld(), std::memory_order_relaxed);
}

size_t TMemoryAccount::GetLeftBehind() { return gLeftBehind.load(std::memory_order_relaxed); }

TMemoryAccountScope::TMemoryAccountScope(const std::shared_ptr<TMemoryAccount>* account) : mPrevious(tCurrent) {
  tCurrent = account;
}

TMemoryAccountScope::~TMemoryAccountScope() { tCurrent = mPrevious; }

const std::shared_ptr<TMemoryAccount>* TMemoryAccountScope::Current() { return tCurrent; }

TMemoryCharge::TMemoryCharge(TMemoryCharge&& other) noexcept
    : mAccount(std::move(other.mAccount)), mBytes(std::exchange(other.mBytes, 0)) {}

TMemoryCharge& TMemoryCharge::operator=(TMemoryCharge&& other) noexcept {
  if (this == &other) return *this;
  // The bytes already charged here must go back before the account pointer is overwritten.
  Release();
  mAccount = std::move(other.mAccount);
  mBytes = std::exchange(other.mBytes, 0);
  return *this;
}

void TMemoryCharge::Set(size_t bytes) {
  const std::shared_ptr<TMemoryAccount>* current = tCurrent;
  // A pointer to an empty shared_ptr counts as no account.
  const std::shared_ptr<TMemoryAccount>* to = current && *current ? current : nullptr;
  // Going from 100 to 130 bytes charges just 30.
  if (to && *to == mAccount) {
    // The same account: only the difference moves.
    if (bytes >= mBytes)
      mAccount->Charge(bytes - mBytes);
    else
      mAccount->Release(mBytes - bytes);
    mBytes = bytes;
    return;
  }
  Release();
  if (!to) return;
  mAccount = *to;
  mBytes = bytes;
  mAccount->Charge(bytes);
}

void TMemoryCharge::Release() {
  // Without an account nothing is charged, so releasing again does nothing.
  if (!mAccount) return;
  mAccount->Release(mBytes);
  mAccount.reset();
  mBytes = 0;
}
