#pragma once
// The form of the receipt preview: the summary on top, the tenant side on the left, the owner
// side in the rest, a splitter between them; hidden until the module places it below the
// parameters.
#include "Paineis.h"

class TnKivFPPreviaRecibo : public TnFormPowerParam {
    KIV_CLASSE_FORM(TnKivFPPreviaRecibo)
public:
    void CriarPaineis() override;
};
