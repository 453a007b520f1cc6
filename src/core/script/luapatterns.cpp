/*
 * Implements find, match, gmatch and gsub with a backtracking matcher whose work is charged to the
 * script run. Unless find is given plain text, a TPatternMatch is set over the subject and MatchAt
 * is tried at successive starts. Match walks the pattern and calls the expand and capture helpers,
 * which call it again for the rest of the pattern. Captures are written on the way in and undone
 * when that rest fails. Steps gather in the matcher, so the callers finish with ChargeSteps to
 * hand over the last partial batch.
 */
#include "core/script/luapatterns.h"

#include <string.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/script/luaintegers.h"
#include "core/script/lualibraries.h"
#include "core/script/luastate.h"

namespace {

constexpr char kEscape = '%';
// A pattern with none of these is searched for as plain text by find. A ']' is not listed, since
// without a '[' before it it is an ordinary character.
constexpr char kSpecials[] = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Items nested deeper than this in one match are "pattern too complex", as in
// LuaJIT: the C stack a match takes stays small.
constexpr int kMaxMatchDepth = 200;
// Both marks stand in TCapture::length, where a finished capture has 0 or more.
constexpr ptrdiff_t kCaptureUnfinished = -1;
constexpr ptrdiff_t kCapturePosition = -2;
// Steps are counted here and charged to the run in batches.
constexpr uint64_t kStepsPerCharge = 4096;

// Going through unsigned char keeps bytes from 128 up positive, which the range tests in brackets
// rely on.
int Byte(const char* at) { return static_cast<unsigned char>(*at); }

// The C locale's classes, which the patterns of Lua's string library use.
bool IsDigit(int c) { return c >= '0' && c <= '9'; }
bool IsLower(int c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(int c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(int c) { return IsLower(c) || IsUpper(c); }
bool IsAlnum(int c) { return IsAlpha(c) || IsDigit(c); }
bool IsControl(int c) { return c < 32 || c == 127; }
bool IsGraph(int c) { return c > 32 && c < 127; }
bool IsPunct(int c) { return IsGraph(c) && !IsAlnum(c); }
bool IsSpace(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsHexDigit(int c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "%a" and the like: the class letter cl; its capital is the complement.
bool MatchClass(int c, int cl) {
  bool result = false;
  // Setting bit 0x20 turns a capital into its small letter ('D', 0x44, becomes 'd', 0x64), so both
  // share one case.
  switch (cl | 0x20) {
    case 'a': result = IsAlpha(c); break;
    case 'c': result = IsControl(c); break;
    case 'd': result = IsDigit(c); break;
    case 'g': result = IsGraph(c); break;
    case 'l': result = IsLower(c); break;
    case 'p': result = IsPunct(c); break;
    case 's': result = IsSpace(c); break;
    case 'u': result = IsUpper(c); break;
    case 'w': result = IsAlnum(c); break;
    case 'x': result = IsHexDigit(c); break;
    case 'z': result = c == 0; break;
    // Not a class letter, so the escaped character stands for itself: "%." matches a dot and
    // nothing else.
    default: return cl == c;
  }
  return IsUpper(cl) ? !result : result;
}

// One match of a pattern against a subject, the captures it made, and the
// steps it took. Errors are raised as the string library raises them.
class TPatternMatch {
 public:
  TPatternMatch(lua_State* L, const char* source, size_t length)
      : mState(L), mStart(source), mEnd(source + length) {}

  // The end of a match of the pattern starting at s, or null.
  const char* MatchAt(const char* s, const char* p) {
    // A successful match leaves its captures counted in mLevel for PushCaptures, so the next
    // attempt has to start again from none.
    mLevel = 0;
    mDepth = 0;
    return Match(s, p);
  }
  // Pushes the captures, or the whole match from s to e when there are none
  // (and s is given); answers how many.
  int PushCaptures(const char* s, const char* e);
  void PushCapture(int i, const char* s, const char* e);

  lua_State* State() const { return mState; }
  const char* End() const { return mEnd; }
  void Count(uint64_t steps) {
    mSteps += steps;
    if (mSteps >= kStepsPerCharge) ChargeSteps();
  }
  void ChargeSteps() {
    const uint64_t steps = mSteps;
    mSteps = 0;
    if (steps) ChargeScriptWork(mState, steps);
  }

 private:
  struct TCapture {
    const char* init;
    ptrdiff_t length;
  };

  // Answers the end of a match of everything left in the pattern from p, not of one item, so a
  // helper that gets null back knows its choice failed and can try another.
  const char* Match(const char* s, const char* p);
  const char* ClassEnd(const char* p);
  bool MatchBracketClass(int c, const char* p, const char* ec);
  bool SingleMatch(int c, const char* p, const char* ep);
  const char* MatchBalance(const char* s, const char* p);
  const char* MaxExpand(const char* s, const char* p, const char* ep);
  const char* MinExpand(const char* s, const char* p, const char* ep);
  const char* StartCapture(const char* s, const char* p, ptrdiff_t what);
  const char* EndCapture(const char* s, const char* p);
  const char* MatchCapture(const char* s, int l);
  int CheckCapture(int l);
  int CaptureToClose();

  lua_State* mState;
  const char* mStart;
  const char* mEnd;
  int mLevel = 0;
  int mDepth = 0;
  uint64_t mSteps = 0;
  TCapture mCapture[kMaxCaptures] = {};
};

const char* TPatternMatch::Match(const char* s, const char* p) {
  if (++mDepth > kMaxMatchDepth) luaL_error(mState, "pattern too complex");
  // An item that ends the pattern's work at this level goes round the loop
  // instead of one level deeper.
  for (;;) {
    Count(1);
    const char c = *p;
    // The whole pattern is used up and s is the end of the match. A zero byte inside the pattern
    // ends it here too.
    if (c == '\0') break;
    if (c == '(') {
      s = p[1] == ')' ? StartCapture(s, p + 2, kCapturePosition) : StartCapture(s, p + 1, kCaptureUnfinished);
      break;
    }
    if (c == ')') {
      s = EndCapture(s, p + 1);
      break;
    }
    // Only a '$' that ends the pattern is an anchor; anywhere else it goes on below and matches
    // itself.
    if (c == '$' && p[1] == '\0') {
      if (s != mEnd) s = nullptr;
      break;
    }
    if (c == kEscape && p[1] == 'b') {
      s = MatchBalance(s, p + 2);
      if (!s) break;
      p += 4;
      continue;
    }
    if (c == kEscape && p[1] == 'f') {
      p += 2;
      if (*p != '[') luaL_error(mState, "missing '[' after '%%f' in pattern");
      const char* ep = ClassEnd(p);
      // The start of the subject counts as preceded by a zero, and at its end Byte(s) reads the
      // terminating zero. So "%f[%w]" can match before the first letter and "%f[%W]" after the
      // last.
      const int previous = s == mStart ? '\0' : Byte(s - 1);
      if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(Byte(s), p, ep - 1)) {
        s = nullptr;
        break;
      }
      // Only the pattern moves on: a frontier takes no character of the subject.
      p = ep;
      continue;
    }
    if (c == kEscape && IsDigit(Byte(p + 1))) {
      s = MatchCapture(s, Byte(p + 1));
      if (!s) break;
      p += 2;
      continue;
    }
    // A single character class, with what repeats it.
    const char* ep = ClassEnd(p);
    // The end is tested first, because "." or "%z" would otherwise accept the terminating zero.
    const bool matches = s < mEnd && SingleMatch(Byte(s), p, ep);
    switch (*ep) {
      case '?': {
        const char* rest = nullptr;
        // Taking the character is tried first, and skipping it only when the rest fails. With
        // "a?ab" on "ab", taking 'a' leaves "b" for "ab", so the item is skipped and "ab" matches
        // from the start.
        if (matches && (rest = Match(s + 1, ep + 1)) != nullptr) {
          s = rest;
          break;
        }
        p = ep + 1;
        continue;
      }
      case '*':
        s = MaxExpand(s, p, ep);
        break;
      case '+':
        s = matches ? MaxExpand(s + 1, p, ep) : nullptr;
        break;
      case '-':
        s = MinExpand(s, p, ep);
        break;
      default:
        if (matches) {
          ++s;
          p = ep;
          continue;
        }
        s = nullptr;
        break;
    }
    break;
  }
  // Success and failure both pass here, so the depth is right again when a caller backtracks to
  // its next choice.
  --mDepth;
  return s;
}

// Answers the place just after one single-character item, where a repeat sign may stand: the '*'
// in "[a-z]*", the '+' in "%d+".
const char* TPatternMatch::ClassEnd(const char* p) {
  const char c = *p++;
  if (c == kEscape) {
    if (*p == '\0') luaL_error(mState, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (c == '[') {
    const char* start = p;
    if (*p == '^') ++p;
    // The first character is never the closing bracket.
    do {
      if (*p == '\0') luaL_error(mState, "malformed pattern (missing ']')");
      // The character after '%' is skipped with it, so the first ']' in "[%]]" does not close the
      // set.
      if (*(p++) == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    Count(static_cast<uint64_t>(p - start));
    return p + 1;
  }
  return p;
}

bool TPatternMatch::MatchBracketClass(int c, const char* p, const char* ec) {
  // The answer for a hit; a miss gives the opposite. For "[^0-9]" and '5' it is false, and the
  // range hit returns it.
  bool found = true;
  if (p[1] == '^') {
    found = false;
    ++p;
  }
  Count(static_cast<uint64_t>(ec - p));
  while (++p < ec) {
    if (*p == kEscape) {
      ++p;
      if (MatchClass(c, Byte(p))) return found;
    } else if (p[1] == '-' && p + 2 < ec) {
      // The test above wants a character between '-' and the closing bracket, so in "[a-]" the '-'
      // is an ordinary member. After this step p - 2 is the low end and p the high one.
      p += 2;
      if (Byte(p - 2) <= c && c <= Byte(p)) return found;
    } else if (Byte(p) == c) {
      return found;
    }
  }
  return !found;
}

bool TPatternMatch::SingleMatch(int c, const char* p, const char* ep) {
  switch (*p) {
    case '.':
      return true;
    case kEscape:
      return MatchClass(c, Byte(p + 1));
    case '[':
      return MatchBracketClass(c, p, ep - 1);
    default:
      return Byte(p) == c;
  }
}

const char* TPatternMatch::MatchBalance(const char* s, const char* p) {
  if (p[0] == '\0' || p[1] == '\0') luaL_error(mState, "unbalanced pattern");
  // At the end of the subject this compares its terminating zero.
  if (*s != *p) return nullptr;
  const char open = p[0], close = p[1];
  // For "%b()" on "(a(b)c)d" the depth runs 1, 2, 1, 0, and the answer points at 'd'.
  int depth = 1;
  while (++s < mEnd) {
    Count(1);
    // The closing character is tested first, so when both delimiters are the same the second one
    // ends the stretch instead of nesting.
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

const char* TPatternMatch::MaxExpand(const char* s, const char* p, const char* ep) {
  ptrdiff_t i = 0;
  while (s + i < mEnd && SingleMatch(Byte(s + i), p, ep)) {
    ++i;
    Count(1);
  }
  // The longest run first, then one shorter each time.
  for (; i >= 0; --i) {
    // For "a*ab" on "aaab" the run is 3 long; "ab" fails after three and matches after two.
    if (const char* rest = Match(s + i, ep + 1)) return rest;
  }
  return nullptr;
}

const char* TPatternMatch::MinExpand(const char* s, const char* p, const char* ep) {
  for (;;) {
    // The rest is tried before another character is taken, so the shortest run wins: "a-b" on
    // "aab" fails after none and one, and succeeds after two.
    if (const char* rest = Match(s, ep + 1)) return rest;
    if (s < mEnd && SingleMatch(Byte(s), p, ep))
      ++s;
    else
      return nullptr;
  }
}

const char* TPatternMatch::StartCapture(const char* s, const char* p, ptrdiff_t what) {
  if (mLevel >= kMaxCaptures) luaL_error(mState, "too many captures");
  mCapture[mLevel] = {s, what};
  ++mLevel;
  const char* rest = Match(s, p);
  // The slot is given back, so another branch can use the same capture number.
  if (!rest) --mLevel;
  return rest;
}

const char* TPatternMatch::EndCapture(const char* s, const char* p) {
  const int l = CaptureToClose();
  mCapture[l].length = s - mCapture[l].init;
  const char* rest = Match(s, p);
  // Open again, because backtracking may close it elsewhere: "(a*)a" on "aa" first closes with
  // length 2, fails, and then closes with length 1.
  if (!rest) mCapture[l].length = kCaptureUnfinished;
  return rest;
}

const char* TPatternMatch::MatchCapture(const char* s, int l) {
  l = CheckCapture(l);
  // A position capture's length is no length: it never matches.
  const size_t length = static_cast<size_t>(mCapture[l].length);
  if (static_cast<size_t>(mEnd - s) < length) return nullptr;
  Count(ScriptWorkOfBytes(length));
  return std::memcmp(mCapture[l].init, s, length) == 0 ? s + length : nullptr;
}

int TPatternMatch::CheckCapture(int l) {
  // '1' becomes index 0, and "%0" becomes -1, which is refused. A capture still open is refused
  // too, as in "(a%1)".
  l -= '1';
  if (l < 0 || l >= mLevel || mCapture[l].length == kCaptureUnfinished) luaL_error(mState, "invalid capture index");
  return l;
}

int TPatternMatch::CaptureToClose() {
  // The innermost open capture closes first. In "((a)b)" the first ')' closes index 1; the second
  // finds that finished and closes index 0.
  for (int level = mLevel - 1; level >= 0; --level)
    if (mCapture[level].length == kCaptureUnfinished) return level;
  return luaL_error(mState, "invalid pattern capture");
}

void TPatternMatch::PushCapture(int i, const char* s, const char* e) {
  if (i >= mLevel) {
    // Index 0 with no captures stands for the whole match, which lets "%1" in a replacement and
    // the table lookup of gsub work without parentheses.
    if (i != 0) luaL_error(mState, "invalid capture index");
    lua_pushlstring(mState, s, static_cast<size_t>(e - s));
    return;
  }
  const ptrdiff_t length = mCapture[i].length;
  // A pattern such as "(a" can match to its end with the capture still open; the mistake shows
  // only here.
  if (length == kCaptureUnfinished) luaL_error(mState, "unfinished capture");
  if (length == kCapturePosition)
    lua_pushinteger(mState, mCapture[i].init - mStart + 1);
  else
    lua_pushlstring(mState, mCapture[i].init, static_cast<size_t>(length));
}

int TPatternMatch::PushCaptures(const char* s, const char* e) {
  // find passes a null s, having pushed the positions itself, so a pattern without captures adds
  // nothing.
  const int count = mLevel == 0 && s ? 1 : mLevel;
  luaL_checkstack(mState, count, "too many captures");
  for (int i = 0; i < count; ++i) PushCapture(i, s, e);
  return count;
}

// Whether the text has a character that makes it a pattern; the whole text
// counts, zeros included.
bool HasSpecials(const char* p, size_t length) {
  for (size_t i = 0; i < length; ++i)
    if (p[i] != '\0' && std::memchr(kSpecials, p[i], sizeof kSpecials - 1)) return true;
  return false;
}

int FindOrMatch(lua_State* L, bool find) {
  size_t length = 0, patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checklstring(L, 2, &patternLength);
  int32_t init = OptLuaInt32(L, 3, 1);
  // Counted from 1, or from the end when below 0.
  if (init < 0)
    init += static_cast<int32_t>(length);
  else
    --init;
  // In "hello" a start of -2 has become 3 by now, while -9 has become -4 and is raised to 0.
  size_t start = init < 0 ? 0 : static_cast<size_t>(init);
  if (start > length) start = length;
  if (find && (lua_toboolean(L, 4) || !HasSpecials(p, patternLength))) {
    // memmem is linear in both lengths.
    ChargeScriptWork(L, ScriptWorkOfBytes(length - start + patternLength));
    const void* found = memmem(source + start, length - start, p, patternLength);
    if (found) {
      const ptrdiff_t at = static_cast<const char*>(found) - source;
      lua_pushinteger(L, at + 1);
      // The end is inclusive and counted from 1: "lo" in "hello" is found at 3, which gives 4 and
      // 5.
      lua_pushinteger(L, at + static_cast<ptrdiff_t>(patternLength));
      return 2;
    }
  } else {
    TPatternMatch match(L, source, length);
    const char* s = source + start;
    const bool anchor = *p == '^';
    if (anchor) ++p;
    for (;;) {
      if (const char* e = match.MatchAt(s, p)) {
        match.ChargeSteps();
        if (!find) return match.PushCaptures(s, e);
        lua_pushinteger(L, s - source + 1);
        // e stands one past the match, which is the last character's position when counted from 1.
        lua_pushinteger(L, e - source);
        return match.PushCaptures(nullptr, nullptr) + 2;
      }
      // The end of the subject is itself tried, since an empty match such as "x*" can still
      // succeed there.
      if (anchor || s >= match.End()) break;
      ++s;
    }
    match.ChargeSteps();
  }
  lua_pushnil(L);
  return 1;
}

int FindFunction(lua_State* L) { return FindOrMatch(L, true); }
int MatchFunction(lua_State* L) { return FindOrMatch(L, false); }

// gmatch's iterator: upvalues the subject, the pattern and where to go on.
int GmatchStep(lua_State* L) {
  size_t length = 0;
  const char* source = lua_tolstring(L, lua_upvalueindex(1), &length);
  const char* p = lua_tostring(L, lua_upvalueindex(2));
  const lua_Integer from = lua_tointeger(L, lua_upvalueindex(3));
  // An empty match at the very end stores length + 1, so the next call stops the loop here.
  if (from < 0 || static_cast<size_t>(from) > length) return 0;
  TPatternMatch match(L, source, length);
  for (const char* s = source + from;; ++s) {
    if (const char* e = match.MatchAt(s, p)) {
      match.ChargeSteps();
      // An empty match goes on one character further.
      lua_pushinteger(L, (e - source) + (e == s ? 1 : 0));
      lua_replace(L, lua_upvalueindex(3));
      return match.PushCaptures(s, e);
    }
    if (s >= match.End()) break;
  }
  match.ChargeSteps();
  return 0;
}

int GmatchFunction(lua_State* L) {
  // Numbers are turned into strings in place, so the upvalues are strings and GmatchStep's
  // pointers into them stay good.
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  // Extra arguments go, so that the subject, the pattern and the 0 become upvalues 1, 2 and 3.
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, GmatchStep, 3);
  return 1;
}

// The replacement text with "%0" to "%9" made the match and its captures.
void AddReplacementText(TPatternMatch& match, luaL_Buffer* buffer, const char* s, const char* e) {
  lua_State* L = match.State();
  size_t length = 0;
  const char* text = lua_tolstring(L, 3, &length);
  match.Count(ScriptWorkOfBytes(length));
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != kEscape) {
      luaL_addchar(buffer, text[i]);
      continue;
    }
    // A "%" that ends the text takes the terminating zero, as Lua 5.1 does.
    ++i;
    if (!IsDigit(Byte(text + i))) {
      luaL_addchar(buffer, text[i]);
      continue;
    }
    match.Count(ScriptWorkOfBytes(static_cast<size_t>(e - s)));
    if (text[i] == '0') {
      luaL_addlstring(buffer, s, static_cast<size_t>(e - s));
    } else {
      // '1' is capture index 0, and the one value pushed is what luaL_addvalue takes off again.
      match.PushCapture(text[i] - '1', s, e);
      luaL_addvalue(buffer);
    }
  }
}

void AddReplacement(TPatternMatch& match, luaL_Buffer* buffer, const char* s, const char* e, int kind) {
  lua_State* L = match.State();
  switch (kind) {
    case LUA_TFUNCTION: {
      // The buffer may keep pieces on the stack above the arguments, so the replacement is reached
      // by its absolute index. The call uses up this copy and leaves the original for the next
      // match.
      lua_pushvalue(L, 3);
      const int count = match.PushCaptures(s, e);
      lua_call(L, count, 1);
      break;
    }
    case LUA_TTABLE:
      match.PushCapture(0, s, e);
      // This is not a raw read, so an __index of the table may supply the replacement.
      lua_gettable(L, 3);
      break;
    default:
      AddReplacementText(match, buffer, s, e);
      return;
  }
  // nil or false keeps the match as it is.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    lua_pushlstring(L, s, static_cast<size_t>(e - s));
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  match.Count(ScriptWorkOfBytes(lua_objlen(L, -1)));
  luaL_addvalue(buffer);
}

int GsubFunction(lua_State* L) {
  // A replacement function may call gsub again.
  CheckScriptStack(L);
  size_t length = 0;
  const char* source = luaL_checklstring(L, 1, &length);
  const char* p = luaL_checkstring(L, 2);
  const int kind = lua_type(L, 3);
  // By default there is no real limit: length + 1 allows a match at each character and an empty
  // one at the end.
  const int most = luaL_optint(L, 4, static_cast<int>(length + 1));
  const bool anchor = *p == '^';
  if (anchor) ++p;
  if (kind != LUA_TNUMBER && kind != LUA_TSTRING && kind != LUA_TFUNCTION && kind != LUA_TTABLE)
    luaL_argerror(L, 3, "string/function/table expected");
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  TPatternMatch match(L, source, length);
  const char* s = source;
  int count = 0;
  while (count < most) {
    const char* e = match.MatchAt(s, p);
    if (e) {
      ++count;
      AddReplacement(match, &buffer, s, e, kind);
    }
    // After an empty match the next character is copied, so the loop moves on: "ab" with "x*" and
    // "-" gives "-a-b-" and a count of 3.
    if (e && e > s)
      s = e;
    else if (s < match.End())
      luaL_addchar(&buffer, *s++);
    else
      break;
    // An anchored pattern gets one attempt, at the start.
    if (anchor) break;
  }
  match.ChargeSteps();
  // Whatever the limit or the anchor left unread is copied unchanged.
  const size_t rest = static_cast<size_t>(match.End() - s);
  ChargeScriptWork(L, ScriptWorkOfBytes(rest));
  luaL_addlstring(&buffer, s, rest);
  luaL_pushresult(&buffer);
  lua_pushinteger(L, count);
  return 2;
}

}  // namespace

// The table's index has to be absolute: with the function pushed, a negative one would name
// another slot.
void InstallPatternFunctions(lua_State* L, int stringTable) {
  const luaL_Reg functions[] = {
      {"find", FindFunction}, {"match", MatchFunction}, {"gmatch", GmatchFunction}, {"gsub", GsubFunction}};
  for (const luaL_Reg& function : functions) {
    lua_pushcfunction(L, function.func);
    lua_setfield(L, stringTable, function.name);
  }
}
