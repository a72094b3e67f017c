// nKiv: the program of the rental-management system. Everything it does at start and at
// the end is in nKivPrograma, which the tests of the program run too.
#include "nKivPrograma.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return nKivPrograma::Executar();
}
