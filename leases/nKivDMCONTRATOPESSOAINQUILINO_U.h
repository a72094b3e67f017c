#pragma once
// The further tenants of a contract (CONTRATOPESSOAINQUILINO), at most five, edited in a grid.
#include "TnDMClientDataSet.h"

class TnKivDMCONTRATOPESSOAINQUILINO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMCONTRATOPESSOAINQUILINO)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;CODIGOPESSOAFIN"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
    static constexpr int kMaximoInquilinos = 5;
    static const QString kMaisDeCinco;

    void ValidarDado() override;
};
