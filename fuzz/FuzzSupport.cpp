// Linked into every fuzz binary and corpus test.

// fontconfig keeps its configuration to the end of the process without freeing it; Qt's
// font database sets it up on the first text drawn. Not a fault of this program.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
