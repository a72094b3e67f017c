/*
 * Registers the list module that the header declares in full.
 */
#include "nKivDCRemDetTitulos_U.h"

KIV_REGISTRAR_MODULO(TnKivDCRemDetTitulos)
