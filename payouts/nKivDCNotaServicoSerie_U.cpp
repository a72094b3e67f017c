/*
 * Registers the series list, whose whole declaration is in the header.
 */
#include "nKivDCNotaServicoSerie_U.h"

KIV_REGISTRAR_MODULO(TnKivDCNotaServicoSerie)
