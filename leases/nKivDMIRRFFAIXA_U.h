#pragma once
// The brackets of an IRRF table (IRRFFAIXA), edited as a grid inside the table's form.
// A new bracket starts one cent above the bracket entered last; a bracket whose closed
// interval meets another bracket of the same table, an inverted one, or one with a
// negative value is refused. The checks cover new and edited brackets alike (an edited
// bracket is compared with the others, not with itself), because an overlapping table
// would stop every withholding.
#include "TnDMClientDataSet.h"

class TnKivDMIRRFFAIXA : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMIRRFFAIXA)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOIRRF;CODIGOIRRFFAIXA"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);
    void ValidarDado() override;

    static const QString kConflito, kInvertida, kNegativa;

protected:
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;

private:
    bool ValoresDeFaixaCorretos() const;
};
