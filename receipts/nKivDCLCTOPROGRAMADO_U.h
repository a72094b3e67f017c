/*
 * Declares the grid module of LCTOPROGRAMADO: static methods describe the table and its action,
 * and one override works on the form.
 */
#pragma once
// The list of the programmed entries.
#include "Acoes.h"
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDCLCTOPROGRAMADO : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDCLCTOPROGRAMADO)
public:
    // The columns stand in the same order as Ordem and the ORDER BY in Declarar.
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOIMOVEL;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 2; }
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);
    static void Declarar(TnDeclaracaoTabela& d);
    void DepoisConfigurar(TnFormulario& form) override;
};
