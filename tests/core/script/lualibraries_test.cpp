// The restricted Lua library: no native code, no byte code, script files
// read through the file layer from inside the data only.
#include "core/script/lualibraries.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/memoryfile.h"
#include "core/script/luastate.h"
#include "scripttestkit.h"

namespace {

// Checks a restricted Lua state from a script's side: which library names exist, that byte code is
// refused, which file names can be read, and that recursion through C ends in an error. SetUp
// gives each test a fresh state L, with data holding the files that the test writes. Run executes
// statements and Eval reads expressions back as text; both work on L, so a global left by one call
// is there for the next. The tests pass chunks and awkward names to scripts that way. CStackTest
// runs the same fixture once for each recursive script.
class RestrictedLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = NewLuaState();
    OpenRestrictedLibraries(L, kLuaScriptLibraries | kLuaMath);
    // require puts a module name into these templates in order, with dots turned into slashes:
    // 'lib.two' is looked for as lib/two.lua and then as scripts/lib/two.lua.
    SetPackagePath(L, "?.lua;scripts/?.lua");
  }
  void TearDown() override { CloseLuaState(L); }
  std::string Eval(const std::string& expression) { return LuaEval(L, expression); }
  // Runs code; "" on success, else the error.
  std::string Run(const std::string& code) {
    std::string error;
    // The call runs only when the load succeeded. It asks for no results, so success leaves
    // nothing on the stack, and on either failure the error is taken from the top and popped.
    if (LoadScriptText(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
      // lua_tostring gives null for an error that is neither a string nor a number, such as a
      // table. The "?" keeps the result non-empty, so callers still see a failure.
      error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
      lua_pop(L, 1);
    }
    return error;
  }
  // Compiles the source without running it, then dumps it with the state's own string.dump. The
  // stack holds the function, the string table and dump, so index -3 copies the function as the
  // argument. After the call the function, the table and the bytes remain, which the final pop of
  // three removes.
  std::string ByteCode(const std::string& source) {
    EXPECT_EQ(luaL_loadstring(L, source.c_str()), 0);
    lua_getglobal(L, "string");
    lua_getfield(L, -1, "dump");
    lua_pushvalue(L, -3);
    lua_call(L, 1, 1);
    size_t length = 0;
    // Byte code can contain zero bytes, so the length has to come from Lua. The copy is made
    // before the pop, while the stack still keeps the Lua string alive.
    const char* bytes = lua_tolstring(L, -1, &length);
    std::string result(bytes, length);
    lua_pop(L, 3);
    return result;
  }

  lua_State* L = nullptr;
  DataFiles data;
};

}  // namespace

TEST_F(RestrictedLibraryTest, NoNativeCodeNoFfiNoSystemLibraries) {
  const char* absent[] = {"package.loadlib", "package.cpath", "package.searchpath", "io", "os", "debug",
                          "package.loaders[3]",
                          "package.loaders[4]", "package.preload['string.buffer']", "package.preload.ffi",
                          "next(package.preload)", "newproxy", "jit.attach"};
  for (const char* name : absent) EXPECT_EQ(Eval(name), "nil") << name;
  // In stock Lua 5.1 order, slot 1 looks in package.preload and slot 2 searches package.path. The
  // C searchers would follow in slots 3 and 4, which the list above expects to be nil.
  EXPECT_EQ(Eval("type(package.loaders[1])"), "function");
  EXPECT_EQ(Eval("type(package.loaders[2])"), "function");
  EXPECT_NE(Run("require('ffi')"), "");
  EXPECT_NE(Run("require('io')"), "");
  // A C searcher put back by a script finds nothing to load either.
  EXPECT_NE(Run("require('string.buffer')"), "");
  // Code addresses, machine code and preallocated tables are no script's.
  EXPECT_NE(Run("require('jit.util')"), "");
  EXPECT_NE(Run("require('jit.profile')"), "");
  EXPECT_NE(Run("require('table.new')"), "");
  // The compiler stays off: compiled code runs no hooks.
  EXPECT_EQ(Run("jit.on()"), "");
  EXPECT_EQ(Eval("jit.status()"), "false");
  EXPECT_EQ(Eval("math.floor(2.5)"), "2");
  EXPECT_EQ(Eval("type(jit)"), "table");
}

TEST_F(RestrictedLibraryTest, ByteCodeIsRefusedEverywhere) {
  std::string bytes = ByteCode("pwned = true");
  lua_pushlstring(L, bytes.data(), bytes.size());
  lua_setglobal(L, "chunk");
  EXPECT_EQ(Eval("select(2, load(chunk))"), "attempt to load chunk with wrong mode");
  EXPECT_EQ(Eval("select(2, loadstring(chunk))"), "attempt to load chunk with wrong mode");
  EXPECT_EQ(Eval("select(2, load(chunk, 'x', 'b'))"), "attempt to load chunk with wrong mode");
  // The reader hands over the bytes once and clears the global, so its next call ends the input.
  // load then returns nil and a message, and pcall fails on calling that nil. As this uses up
  // chunk, it has to come after the other checks that read it.
  EXPECT_EQ(Eval("select(2, pcall(load(function() local c = chunk; chunk = nil; return c end)))"),
            "attempt to call a nil value");
  data.Write("scripts/binary.lua", bytes);
  EXPECT_EQ(Eval("loadfile('scripts/binary.lua')"), "nil");
  EXPECT_NE(Run("dofile('scripts/binary.lua')"), "");
  EXPECT_NE(Run("require('binary')"), "");
  // Setting this global is the one effect of the dumped chunk, so nil here shows that none of the
  // attempts above ran it.
  EXPECT_EQ(Eval("pwned"), "nil");
  // Text still loads.
  EXPECT_EQ(Eval("load('return 1 + 1')()"), "2");
  EXPECT_EQ(Eval("loadstring('return 2 + 2')()"), "4");
}

TEST_F(RestrictedLibraryTest, ScriptFilesComeThroughTheFileLayer) {
  // The chunk returns its first argument if it has one. dofile passes none and yields 'one', while
  // calling the function from loadfile with 'arg' yields 'arg'. The first line is not Lua, so the
  // load has to skip it.
  data.Write("scripts/one.lua", "#!shebang line\nreturn ... or 'one'");
  data.Write("scripts/lib/two.lua", "return {name = 'two'}");
  static const char kMemory[] = "return 'from memory'";
  // The size leaves out the terminating zero, which is not part of the script. The array is
  // static, so its bytes outlive the test body.
  RegisterMemoryFile("scripts/memory.lua", kMemory, sizeof kMemory - 1);
  EXPECT_EQ(Eval("dofile('scripts/one.lua')"), "one");
  // Two rounds of escaping leave single backslashes, so the name is Scripts\One.lua: separators
  // and letter case both differ from the file written above.
  EXPECT_EQ(Eval("dofile('Scripts\\\\One.lua')"), "one");
  EXPECT_EQ(Eval("loadfile('assets/scripts/one.lua')('arg')"), "arg");
  EXPECT_EQ(Eval("require('lib.two').name"), "two");
  // The module returns a new table whenever it runs, so equality holds only if the second require
  // gives back the stored result.
  EXPECT_EQ(Eval("require('lib.two') == require('lib.two')"), "true");
  EXPECT_EQ(Eval("dofile('scripts/memory.lua')"), "from memory");
  EXPECT_EQ(Eval("select(2, loadfile('scripts/none.lua'))"), "cannot open scripts/none.lua");
  EXPECT_NE(Run("require('nothing')").find("no file 'scripts/nothing.lua'"), std::string::npos);
  data.Write("scripts/broken.lua", "return return");
  EXPECT_NE(Run("require('broken')").find("error loading module 'broken'"), std::string::npos);
  RegisterMemoryFile("scripts/memory.lua", nullptr, 0);
}

TEST_F(RestrictedLibraryTest, NamesOutsideTheDataAreRefused) {
  // The file really exists, so refusing its full path cannot be put down to a missing file.
  std::string outside = data.Write("secret.lua", "return 'secret'");
  SetDataFolders(TString(data.Root().string()), TString(data.Root().string()), TString(data.Root().string()));
  const std::string names[] = {outside, "../secret.lua", "scripts/../../secret.lua", "user:secret.lua",
                               "common:secret.lua", "::" + outside, "c:/secret.lua", "/etc/passwd"};
  for (const std::string& name : names) {
    EXPECT_FALSE(IsAllowedScriptName(L, TString(name))) << name;
    // The name travels as a global, not inside the source text, so a backslash or quote in the
    // path needs no escaping.
    lua_pushstring(L, name.c_str());
    lua_setglobal(L, "name");
    EXPECT_EQ(Eval("select(2, loadfile(name))"), "cannot read " + name + ": not a script file of the data");
  }
  // package.path is the script's to set, but a template cannot climb out.
  ASSERT_EQ(Run("package.path = '../?.lua;" + data.Root().string() + "/?.lua;user:?.lua'"), "");
  // The templates turn 'secret' into names such as ../secret.lua and user:secret.lua, both refused
  // in the loop above.
  EXPECT_NE(Run("require('secret')"), "");
  SetDataFolders("", "", "");
}

TEST_F(RestrictedLibraryTest, RootsConfineAState) {
  data.Write("effects/sweep.lua", "return 'sweep'");
  data.Write("effects/lib/part.lua", "return 'part'");
  data.Write("scripts/screen.lua", "return 'screen'");
  // The root is given as "Effects" while the files lie under effects/, so the loads below also
  // need letter case to be ignored.
  SetScriptRoots(L, {"Effects"});
  SetPackagePath(L, "effects/?.lua;scripts/?.lua");
  EXPECT_EQ(Eval("dofile('effects/sweep.lua')"), "sweep");
  EXPECT_EQ(Eval("require('lib.part')"), "part");
  EXPECT_NE(Run("dofile('scripts/screen.lua')"), "");
  EXPECT_NE(Run("require('screen')"), "");
  // A root matches a whole folder name: effectsx begins with the same letters but is a different
  // folder.
  EXPECT_FALSE(IsAllowedScriptName(L, "effectsx/a.lua"));
  // An empty list lifts the confinement, so the dofile refused above now succeeds.
  SetScriptRoots(L, {});
  EXPECT_EQ(Eval("dofile('scripts/screen.lua')"), "screen");
}

// Each case recurses through a C function that calls back into Lua.
class CStackTest : public RestrictedLibraryTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CStackTest, RecursionThroughCEndsInAnError) {
  // Keeping the result in a local avoids a tail call, so the calling chunk's frame stays in place
  // at each level.
  data.Write("scripts/self.lua", "local r = dofile('scripts/self.lua') return r");
  EXPECT_NE(Run(GetParam()), "");
  // The state must still evaluate code after the error has unwound the recursion.
  EXPECT_EQ(Eval("1"), "1");
}

// The routes into C are a gsub callback, __tostring under format and print, coroutines and dofile.
// coroutine.resume catches the inner error, so that script raises it again; level 0 adds no
// position, which keeps the message from growing at each level.
INSTANTIATE_TEST_SUITE_P(
    Cases, CStackTest,
    ::testing::Values(
        "local function f() return (string.gsub('ab', 'b', function() return f() end)) end f()",
        "local f; f = function() local r = string.format('%s', setmetatable({}, {__tostring = f})) return r end f()",
        "local f; f = function() local r = print(setmetatable({}, {__tostring = f})) return r end f()",
        "local co; co = function() local r = coroutine.wrap(co)() return r end co()",
        "local co; co = function() local ok, r = coroutine.resume(coroutine.create(co)) error(r, 0) end co()",
        "dofile('scripts/self.lua')"));
