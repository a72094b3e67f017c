// A sibling library that holds nothing the rental system uses: it only has to open.
// The name of the library it is built into comes from the build.
extern "C" const char* kivNomePacote() { return KIV_NOME_PACOTE; }
