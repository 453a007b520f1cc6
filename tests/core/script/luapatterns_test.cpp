// The engine's pattern functions give LuaJIT's results: values, captures,
// positions and errors, for every kind of pattern item.
#include "core/script/luapatterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "referencelua.h"

namespace {

// Subjects and patterns as Lua literals.
const std::vector<std::string> kSubjects = {
    R"~("")~",
    R"~("hello world")~",
    R"~("  key = value  ")~",
    R"~("a,b,,c,")~",
    R"~("THE (quick) [brown] fox; x = f(a(b)c)d")~",
    R"~("aaa")~",
    R"~("abc123def 0x1F -7.5e3")~",
    R"~("\0a\0b\0")~",
    R"~("tab\tnew\nline\r\127\200\255")~",
    R"~("[[x]] %d %% $^")~",
};

// The raw strings leave escapes for Lua to decode: "\0" is a backslash and a digit here and
// becomes a zero byte only in the Lua source. Each pattern meets all ten subjects, so one more
// entry adds 20 comparisons to the find and match test and 100 to the gmatch and gsub test.
const std::vector<std::string> kPatterns = {
    R"~(".")~",          R"~("%a+")~",        R"~("%d+")~",           R"~("(%w+)%s*=%s*(%w+)")~", R"~("^%s*(.-)%s*$")~",
    R"~("[%a_][%w_]*")~", R"~("%b()")~",       R"~("%b[]")~",          R"~("%f[%a]%a+")~",         R"~("%f[%A]")~",
    R"~("()a()")~",      R"~("(a)(a)(a)")~",  R"~("a-b")~",           R"~("a*")~",                R"~("a?")~",
    R"~("[^,]*")~",      R"~("[a-c%d]+")~",   R"~("[%]]")~",          R"~("[]]")~",               R"~("[^]]+")~",
    R"~("[a-]")~",       R"~("[-a]+")~",      R"~("[%a-z]")~",        R"~("%z")~",                R"~("%Z+")~",
    R"~("[%z]")~",       R"~(".-")~",         R"~("(.-)b")~",         R"~("((a)(%a))")~",         R"~("%x+")~",
    R"~("%p+")~",        R"~("%c")~",         R"~("%u%l*")~",         R"~("%S+")~",               R"~("%s+")~",
    R"~("^a")~",         R"~("a$")~",         R"~("$")~",             R"~("^")~",                 R"~("x$y")~",
    R"~("(a)%1")~",      R"~("(%a+) %1")~",   R"~("(()")~",           R"~("%.")~",                R"~("%%")~",
    R"~("\0")~",         R"~("%w+\0")~",      R"~("[\0-\31]")~",      R"~("[\128-\255]+")~",      R"~("%^")~",
    // Malformed: each fails with its message.
    R"~("%")~",          R"~("[a")~",         R"~("[a%")~",           R"~("(")~",                 R"~(")")~",
    R"~("%b")~",         R"~("%ba")~",        R"~("%f")~",            R"~("%fa")~",               R"~("%1")~",
    R"~("(a)%2")~",      R"~("(a%1)")~",      R"~("()%1")~",          R"~("((((((((((((((((((((((((((((((((((a))))))))))))))))))))))))))))))))))")~",
};

TEST(LuaPatterns, FindAndMatchGiveLuaJitsResultsForEveryItem) {
  ReferenceLua lua;
  // Crossing the two lists matters for bad patterns too, since an error may appear only when
  // matching reaches the bad item. "(a)%2" on the empty subject fails at the a and gives no match,
  // while on "aaa" it gets to %2 and raises an error.
  for (const std::string& subject : kSubjects) {
    for (const std::string& pattern : kPatterns) {
      for (const char* function : {"string.find", "string.match"}) {
        // Both parts are already Lua literals, so they paste straight into source text, as in
        // string.find("aaa", "a-b"). The same text goes to both sides and is printed on a
        // mismatch, ready to be run by hand.
        const std::string call = std::string(function) + "(" + subject + ", " + pattern + ")";
        EXPECT_EQ(lua.Engine(call), lua.Reference(call)) << call;
      }
    }
  }
}

TEST(LuaPatterns, GmatchAndGsubGiveLuaJitsResultsForEveryItem) {
  ReferenceLua lua;
  // Without captures, "%1" stands for the whole match, while "%2%1" is an error unless the pattern
  // has two captures. A table is indexed by the first capture, or by the whole match. A false or
  // nil result keeps the matched text, which a = false and the function's first branch exercise.
  // Position captures arrive as numbers: for "()a()" on "aaa" the function joins 2 and 1, then 3
  // and 2, then 4 and 3, giving "213243".
  const std::vector<std::string> replacements = {
      R"~("<%0>")~", R"~("%2%1")~", R"~("%1")~", R"~("[%%]")~", R"~("%")~", R"~("%x")~", R"~(7)~",
      R"~({hello = "HI", a = false, ["1"] = 1.5, [""] = "E"})~",
      R"~(function(a, b) if a == "a" then return nil elseif b then return b .. a end return #a end)~",
  };
  for (const std::string& subject : kSubjects) {
    for (const std::string& pattern : kPatterns) {
      // gmatch returns an iterator, and two function values could not be compared, so Collect
      // works through it inside Lua. A leading ^ is no anchor for gmatch but is one for gsub, so
      // patterns such as "^a" take different paths in the two calls.
      const std::string gmatch = "Collect(string.gmatch(" + subject + ", " + pattern + "))";
      EXPECT_EQ(lua.Engine(gmatch), lua.Reference(gmatch)) << gmatch;
      // A replacement is looked at only once something matches, so the same faulty one can give an
      // error on one subject and leave another unchanged.
      for (const std::string& replacement : replacements) {
        const std::string gsub = "string.gsub(" + subject + ", " + pattern + ", " + replacement + ")";
        EXPECT_EQ(lua.Engine(gsub), lua.Reference(gsub)) << gsub;
      }
    }
  }
}

TEST(LuaPatterns, StartsCountsPlainSearchesAndArgumentsAsLuaJit) {
  ReferenceLua lua;
  // A negative start counts from the end: -2 in "abcabc" is position 5, where the b is found, and
  // -100 is brought up to 1. With the plain flag "." is found at 2 in "a.b.c"; as a pattern it
  // would match at 1. The flag may be any true value, hence the 1. A count of 2 turns "aaa" into
  // "bba", and the empty matches of "x*" turn "abc" into "-a-b-c-". The method calls reach the
  // functions through the string metatable instead of the global table.
  const std::vector<std::string> calls = {
      // Where a search starts, from the front, the back, and out of range.
      R"~(string.find("abcabc", "b", 3))~", R"~(string.find("abcabc", "b", -2))~", R"~(string.find("abcabc", "b", 0))~",
      R"~(string.find("abcabc", "b", 100))~", R"~(string.find("abcabc", "", 100))~", R"~(string.find("abcabc", "b", -100))~",
      R"~(string.find("abcabc", "b", 2^32 + 3))~", R"~(string.find("abcabc", "b", 0/0))~", R"~(string.find("abc", "b", "2"))~",
      R"~(string.find("abc", "b", "x"))~", R"~(string.find("abc", "b", nil))~", R"~(string.match("abcabc", "()c", -1))~",
      R"~(string.match("abc", "^b", 2))~", R"~(string.find("abc", "^", 4))~", R"~(string.find("", ""))~",
      // Plain searches: the flag, and text without special characters.
      R"~(string.find("a.b.c", ".", 1, true))~", R"~(string.find("a.b.c", "b.c", 1, 1))~", R"~(string.find("a+b", "+", 1, false))~",
      R"~(string.find("a\0b\0c", "\0c"))~", R"~(string.find("a\0b", "b\0"))~", R"~(string.find("abc", "", 2, true))~",
      R"~(string.find("aaab", "aab"))~", R"~(string.find(12345, 34))~", R"~(string.match(12.5, "%d+"))~",
      // Counts of replacements.
      R"~(string.gsub("aaa", "a", "b", 0))~", R"~(string.gsub("aaa", "a", "b", 2))~", R"~(string.gsub("aaa", "a", "b", -1))~",
      R"~(string.gsub("aaa", "a", "b", 2^32 + 1))~", R"~(string.gsub("aaa", "a", "b", "2"))~", R"~(string.gsub("aaa", "", "-"))~",
      R"~(string.gsub("abc", "^a*", "-"))~", R"~(string.gsub("abc", "x*", "-"))~", R"~(string.gsub("hello world", "o", "0", 1))~",
      R"~(string.gsub("abc", "%w", "%0%0"))~", R"~(string.gsub(123, 2, 4))~", R"~(string.gsub("abc", "(b)", {b = {}}))~",
      R"~(string.gsub("abc", "b", function() return {} end))~", R"~(string.gsub("abc", "b", function() return 7 end))~",
      R"~(string.gsub("abc", "()", "%1"))~", R"~(string.gsub("abc", "b", "%2"))~", R"~(string.gsub("abc", "(b", "x"))~",
      // Bad arguments.
      R"~(string.find())~", R"~(string.find("a"))~", R"~(string.find({}, "a"))~", R"~(string.match(nil, "a"))~",
      R"~(string.gsub("a", "a"))~", R"~(string.gsub("a", "a", true))~", R"~(string.gsub("a", "a", "b", {}))~",
      R"~(string.gmatch("a"))~", R"~(("abc"):find("b"))~", R"~(("abc"):gsub("b", "x"))~", R"~(("x"):match())~",
  };
  for (const std::string& call : calls) EXPECT_EQ(lua.Engine(call), lua.Reference(call)) << call;

  // A gmatch iterator keeps its place across calls, and a pattern that
  // matches empty moves on by one.
  const std::string iteration =
      R"~((function() local f = string.gmatch("one two  three", "%a*") local r = {n = 0} )~"
      R"~(for i = 1, 8 do r.n = r.n + 1 r[i] = f() or false end return r end)())~";
  // The eight calls give "one", "", "two", "", "", "three", "" and then nil. After a word the next
  // match is empty at the space, and the step of one passes it; the double space gives two empty
  // matches, and the end of the text one more. "or false" stores the final nil as a value, so the
  // table has no hole at its end, and n records the number of calls.
  EXPECT_EQ(lua.Engine(iteration), lua.Reference(iteration));
}

}  // namespace
