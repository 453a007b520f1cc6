#pragma once
// Class identities: each class of a family has one identity value, the
// address of something of its own (by custom the factory that creates it by
// type name, else its ClassId function), and its objects answer whether they
// are of a class or of one it derives from.
#include <utility>

using TClassId = const void*;

// The identity block of a class in a family whose root declares GetClassName,
// IsKindOf and IsKindOf2 virtual (windows, messages, sprites). Base is the
// class whose kinship it extends (its base class, or the nearest one up the
// chain with an identity); identity is the address ClassId answers.
#define QZ_CLASS_IDENTITY(Class, Base, identity)                                                      \
  static TClassId ClassId() { return reinterpret_cast<TClassId>(identity); }                          \
  decltype(std::declval<const Base&>().GetClassName()) GetClassName() const override { return #Class; } \
  bool IsKindOf(TClassId id) const override { return id == ClassId() || Base::IsKindOf(id); }         \
  bool IsKindOf2(TClassId id) const override { return IsKindOf(id); }
