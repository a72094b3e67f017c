#include "nKivDMCONTRATOFIADOR_U.h"

#include "TnDMConexao.h"
#include "nKivContratoComum.h"

void TnKivDMCONTRATOFIADOR::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO,CODIGOPESSOAFIN");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Fiador"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 2,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN, t_t.DSGARANTIA, t_t.ATIVO, t_t.DTBAIXA, t_t.DTLANCAMENTO "
        "FROM CONTRATOFIADOR t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.CODIGOPESSOAFIN");
    d.Caption = QStringLiteral("Fiador");
    d.CadCons = QStringLiteral("nKivDCCONTRATOFIADOR");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio().Visivel(false);
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN").Obrigatorio();
    d.Campo("DSGARANTIA").Dicionario("DICMEMO500").Rotulo("Descrição Garantia");
    d.Campo("ATIVO").Dicionario("DICSIMNAO").Rotulo("Ativo ");
    d.Campo("DTBAIXA").Dicionario("DICDATA").Rotulo("Data Baixa");
    d.Campo("DTLANCAMENTO").Dicionario("DICDATA").Rotulo("Data Lançamento").Visivel(false);
}

void TnKivDMCONTRATOFIADOR::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    ValidaDataBaixa();
}

void TnKivDMCONTRATOFIADOR::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    ValidaDataBaixa();
}

void TnKivDMCONTRATOFIADOR::ValidaDataBaixa() { EdEnabledField(QStringLiteral("DTBAIXA"), true); }

void TnKivDMCONTRATOFIADOR::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    const QDate hoje = kiv::db::TnDMConexao::TemAtual() ? kiv::db::TnDMConexao::Atual().DataAtual() : QDate::currentDate();
    Campo(QStringLiteral("DTLANCAMENTO")).SetAsDate(hoje);
}

// The guarantor joins the guarantors' group before anything else of the post, and stays in it
// when the post is refused afterwards (the group records who was entered as a guarantor): the
// group row is written as a unit of its own, on purpose outside the row's transaction.
void TnKivDMCONTRATOFIADOR::nClientDataSetBeforePost(TnClientDataSet& ds) {
    nKivContrato::ColocarNoGrupo(Campo(QStringLiteral("CODIGOPESSOAFIN")).AsInteger(), TTipoGrupoPessoa::Fiador);
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOFIADOR)
