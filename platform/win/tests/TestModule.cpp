// A shared library for the module and version-record tests.

extern "C" int ZorbTestAnswer() { return 42; }
