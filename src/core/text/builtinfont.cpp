#include "core/text/builtinfont.h"

// Names the converted font file with its size and a digest of its bytes, so
// that a changed font rebuilds this file.
#include "builtinfont.mvec.h"

// The file's bytes go straight into read-only data.
__asm__(".pushsection .rodata.qz_builtin_font,\"a\"\n"
        ".balign 16\n"
        ".globl qz_builtin_font_data\n"
        ".hidden qz_builtin_font_data\n"
        "qz_builtin_font_data:\n"
        ".incbin \"" QZ_BUILTIN_FONT_FILE "\"\n"
        ".byte 0\n"
        ".popsection\n");

extern "C" const uint8_t qz_builtin_font_data[];

const uint8_t* GetBuiltinFontData() { return qz_builtin_font_data; }

size_t GetBuiltinFontSize() { return QZ_BUILTIN_FONT_SIZE; }
