// Linked with the whole of one engine module and, for what it uses, only the modules it declares:
// the build fails when a module reaches for anything else.
int main() { return 0; }
