// Exists only to carry a version record.
int ZorbSharedTestGerman() { return 0; }
