// The library of the bank-file and declaration modules. Its module units are added
// beside this file; each registers its class when the library loads.
extern "C" const char* kivNomePacote() { return "nKivPkPb"; }
