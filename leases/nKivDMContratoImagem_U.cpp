#include "nKivDMContratoImagem_U.h"

#include "NutilSQL.h"
#include "Nutildb.h"
#include "TnDMSQLDataSet.h"

void TnKivDMContratoImagem::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT;CODIGOCONTRATO;SEQ");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Documentos Diversos"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 5,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    // The content column comes empty with the rows (blobs of one byte at most: none);
    // CarregarConteudo reads it for the row shown.
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.SEQ, t_t.NOMEARQUIVOBLOB, CAST(NULL AS BLOB SUB_TYPE BINARY) AS FOTOGRANDE, "
        "t_t.COMENTARIO FROM CONTRATOIMAGEM t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.SEQ");
    d.Caption = QStringLiteral("Documentos Diversos");
    d.CadCons = QStringLiteral("nKivDCContratoImagem");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    d.Campo("SEQ").Dicionario("SEQSMALL").Obrigatorio().Visivel(false);
    d.Campo("NOMEARQUIVOBLOB").Dicionario("NOMEARQUIVOBLOB").Obrigatorio().Hint("Selecione uma ou mais fotos para víncular ao contrato.");
    d.Campo("FOTOGRANDE").Obrigatorio().Visivel(false);
    d.Campo("COMENTARIO").Dicionario("DICSTR250").Rotulo("Comentário");
}

void TnKivDMContratoImagem::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    // The content belongs to CONTRATOIMAGEM even though the select computes it.
    if (TnField* f = nClientDataSet.FindField(QStringLiteral("FOTOGRANDE"))) f->ColunaTabela = true;
}

void TnKivDMContratoImagem::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;  // the main dataset keeps no change log
}

void TnKivDMContratoImagem::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    TnField& seq = Campo(QStringLiteral("SEQ"));
    if (!seq.IsNull()) return;
    const QString cond = QStringLiteral("CODIGOESCRIT = %1 and CODIGOCONTRATO = %2")
                             .arg(Nutil::ValorParaSQL(Campo(QStringLiteral("CODIGOESCRIT")).Value()),
                                  Nutil::ValorParaSQL(Campo(QStringLiteral("CODIGOCONTRATO")).Value()));
    seq.SetAsInteger(kiv::db::nDMSQLDataSet().PegarProximoCodigoInt(QStringLiteral("CONTRATOIMAGEM"), QStringLiteral("SEQ"), cond, 0, 1));
}

void TnKivDMContratoImagem::CarregarConteudo() {
    TnClientDataSet& ds = nClientDataSet;
    if (ds.State() != dsBrowse || ds.IsEmpty()) return;
    TnField& f = Campo(QStringLiteral("FOTOGRANDE"));
    if (!f.IsNull()) return;
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT FOTOGRANDE FROM CONTRATOIMAGEM WHERE CODIGOESCRIT = :e AND CODIGOCONTRATO = :c AND SEQ = :s"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).Value()},
         {QStringLiteral("c"), Campo(QStringLiteral("CODIGOCONTRATO")).Value()},
         {QStringLiteral("s"), Campo(QStringLiteral("SEQ")).Value()}});
    ++lidos_;
    if (!q->IsEmpty()) ds.GravarCampo(f.Index(), f.Normalizar(q->Fields(0).Value()));
}

void TnKivDMContratoImagem::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    CarregarConteudo();
}

void TnKivDMContratoImagem::nClientDataSetAfterOpen(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    CarregarConteudo();
}

KIV_REGISTRAR_MODULO(TnKivDMContratoImagem)
