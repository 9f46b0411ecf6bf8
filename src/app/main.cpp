// Entry point of the `tarvosh` program (placeholder until the runner lands).
int main() { return 0; }
