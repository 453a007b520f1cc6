#pragma once
// TWindowStyle: typed read access to a window's description during Init and
// PostChildrenInit. Each getter takes a default for a missing key. The values
// convert as Lua converts them: numeric strings read as numbers, numbers read
// as text, and only nil, booleans and numbers read as booleans.
//
// Where the values come from is the subclass's business (Find): the Lua form
// (TLuaWindowStyle, core/script) reads the description table and the default
// style chain; TMapWindowStyle holds values filled from C++.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/base/tstring.h"

class TLuaFunction;
class TLuaTable;

struct TStyleValue {
  // Lua type numbers, for the log line of a value that is no boolean.
  enum Type { kNil = 0, kBoolean = 1, kLightUserdata = 2, kNumber = 3, kString = 4, kTable = 5, kFunction = 6,
              kUserdata = 7, kThread = 8 };

  TStyleValue() = default;
  TStyleValue(bool value) : type(kBoolean), boolean(value) {}
  TStyleValue(int value) : type(kNumber), number(value) {}
  TStyleValue(double value) : type(kNumber), number(value) {}
  TStyleValue(const char* value) : type(kString), text(value) {}
  TStyleValue(const TString& value) : type(kString), text(value) {}
  static TStyleValue OfType(Type t) {
    TStyleValue v;
    v.type = t;
    return v;
  }
  // A table with these values as its array part.
  static TStyleValue List(std::initializer_list<TStyleValue> values) {
    TStyleValue v = OfType(kTable);
    v.items = values;
    return v;
  }

  Type type = kNil;
  bool boolean = false;
  double number = 0;
  TString text;
  // A table's array part, element 1 first (what widgets read of "font" and
  // "graphics").
  std::vector<TStyleValue> items;
};

class TWindowStyle {
 public:
  virtual ~TWindowStyle() = default;

  // A number, or a string that reads as one; any other value gives 0.
  double GetNumber(const TString& key, double defaultValue) const;
  // GetNumber truncated toward zero.
  int GetInt(const TString& key, int defaultValue) const;
  // A string, or a number as text; any other value gives the empty string.
  TString GetString(const TString& key, const TString& defaultValue) const;
  // A boolean, or a number that is not 0; strings and other values log a line
  // and give false.
  bool GetBool(const TString& key, bool defaultValue) const;
  // The value as it is (tables with their array part); kNil when absent.
  TStyleValue GetValue(const TString& key) const { return Find(key); }
  // The value found as a holder of a Lua table or function (whatever its
  // type; the caller owns it); null when the key is missing, and always for
  // a style that holds no Lua values.
  virtual TLuaTable* GetTable(const TString& key) const {
    (void)key;
    return nullptr;
  }
  virtual TLuaFunction* GetFunction(const TString& key) const {
    (void)key;
    return nullptr;
  }

 protected:
  // The value of the key; kNil when the style and its defaults lack it.
  virtual TStyleValue Find(const TString& key) const = 0;
};

// A style filled from C++: engine code that builds windows without a
// description, and tests.
class TMapWindowStyle : public TWindowStyle {
 public:
  TMapWindowStyle() = default;
  TMapWindowStyle(std::initializer_list<std::pair<const char*, TStyleValue>> values);
  TMapWindowStyle& Set(const TString& key, const TStyleValue& value);

 protected:
  TStyleValue Find(const TString& key) const override;

 private:
  std::map<std::string, TStyleValue> mValues;
};
