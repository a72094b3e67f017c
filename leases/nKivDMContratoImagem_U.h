#pragma once
// Documents and photos of a contract (CONTRATOIMAGEM), numbered per contract. The rows
// are read without their contents; the content of the current row is read when the
// user reaches it.
#include "Formulario.h"
#include "TnDMClientDataSet.h"

class TnKivDMContratoImagem : public TnDMClientDataSet {
    KIV_CLASSE(TnKivDMContratoImagem)
public:
    static QString ChavePrimaria() { return QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;SEQ"); }
    static QString PegarVerificaSelecao() { return QStringLiteral("CODIGOESCRIT"); }
    static int PegarTipoObjeto() { return 1; }
    static void Declarar(TnDeclaracaoTabela& d);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormulario& form) override;
    void ConfigurarAutoValor() override;

    // Reads the content of the current row when it has not been read yet.
    void CarregarConteudo();
    // How many contents were read from the database (for tests and the SQL log).
    int ConteudosLidos() const { return lidos_; }

protected:
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;

private:
    int lidos_ = 0;
};
