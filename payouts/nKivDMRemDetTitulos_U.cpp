/*
 * Registers the title editing module that the header declares in full.
 */
#include "nKivDMRemDetTitulos_U.h"

KIV_REGISTRAR_MODULO(TnKivDMRemDetTitulos)
