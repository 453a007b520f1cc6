#pragma once
// The optional locale collation handler behind string comparison.

// Three-way comparison of two UTF-8 texts: negative, zero or positive.
using TCollateFunction = int (*)(const char* a, const char* b);

// The lookup that finds the handler; it runs once, on the first comparison.
using TCollationLookup = TCollateFunction (*)();
void SetCollationLookup(TCollationLookup lookup);

// The handler, looked up on first use; null when there is none.
TCollateFunction GetCollationHandler();
