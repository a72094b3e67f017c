#include "nKivDMCONTRATOCONFIGURACAO_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "BaseImobiliaria.h"
#include "TiposBase.h"
#include "TiposImobiliaria.h"

const QString TnKivDMCONTRATOCONFIGURACAO::kBoletoEmBranco = QStringLiteral("Código de configuração do boleto em branco. Verifique.");
const QString TnKivDMCONTRATOCONFIGURACAO::kSemEmail = QStringLiteral("Não há e-Mail cadastrado para o inquilino: ");
const QString TnKivDMCONTRATOCONFIGURACAO::kContratoNaoInformado = QStringLiteral("Código de contrato não informado. Por favor Verifique!");
const QString TnKivDMCONTRATOCONFIGURACAO::kBonificacaoVencimento =
    QStringLiteral("O dia de vencimento da bonificação deve ser menor que o dia de vencimento.");
const QString TnKivDMCONTRATOCONFIGURACAO::kVerifiqueIrrf =
    QStringLiteral("Verifique o IRRF(Inquilino é pessoa jurídica e Proprietário é pessoa física)");

namespace {
bool editando(const TnClientDataSet& ds) { return ds.State() == dsInsert || ds.State() == dsEdit; }
const int kCarteira = ArmazenadoTipoCobranca(TTipoCobranca::Carteira);
const int kBoleto = ArmazenadoTipoCobranca(TTipoCobranca::BoletoBancario);
}  // namespace

void TnKivDMCONTRATOCONFIGURACAO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTRATO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Configurações"),
                        .Category = QStringLiteral("02 Movimentos\\Locações"),
                        .Index = 4,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0,
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO, t_t.ENVIACORRESPINQUILINO, t_t.CORRESPINQUILINO, t_t.LOTERICA, t_t.ENDERECO, "
        "t_t.TIPOCOBRANCA, t_t.CODIGOEMPRESACFGBOLETO, t_t.IRRF, t_t.REPASSE, t_t.DTREPASSE, t_t.VENCIMENTO, t_t.CONSIDERA, "
        "t_t.DTVENCBONIF, t_t.DTVENCIMENTO, t_t.DTVENCMULTA FROM CONTRATOCONFIGURACAO t_t ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTRATO");
    d.Caption = QStringLiteral("Configurações");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTRATO").Dicionario("CODIGOCONTRATO").LinkKeyFields("CODIGOESCRIT;CODIGOCONTRATO").Obrigatorio().Visivel(false);
    d.Campo("ENVIACORRESPINQUILINO").Dicionario("DICSIMNAO").Rotulo("Enviar Inquilino?").Grupo("Correspondência").Obrigatorio();
    d.Campo("CORRESPINQUILINO").Dicionario("DICSMALLINT").Rotulo("Retirar").NomesValores("1=Imobiliária;2=Correios;3=E-Doc;4=Lotérica");
    d.Campo("LOTERICA").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("LOTERICA").Rotulo("Lotérica");
    d.Campo("ENDERECO").Rotulo("Endereço").NomesValores("1=Imóvel;2=Inquilino").Obrigatorio();
    d.Campo("TIPOCOBRANCA")
        .Dicionario("TIPOCOBRANCA")
        .Rotulo("Tipo")
        .Grupo("Cobrança")
        .Obrigatorio()
        .NomesValores(QStringLiteral("%1=%2;%3=%4")
                          .arg(kCarteira)
                          .arg(TextoTipoCobranca(TTipoCobranca::Carteira))
                          .arg(kBoleto)
                          .arg(TextoTipoCobranca(TTipoCobranca::BoletoBancario)));
    d.Campo("CODIGOEMPRESACFGBOLETO").Dicionario("CODIGOEMPRESACFGBOLETO").LinkKeyFields("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO");
    d.Campo("IRRF").Dicionario("DICSIMNAO").Grupo("Proprietário").Obrigatorio();
    d.Campo("REPASSE").Dicionario("MESCOMPETENCIA").Rotulo("Mês de Repasse").Obrigatorio();
    d.Campo("DTREPASSE").Dicionario("DICDIA").Rotulo("Dia de Repasse").Obrigatorio();
    d.Campo("VENCIMENTO").Dicionario("MESCOMPETENCIA").Rotulo("Mês de Vencimento").Grupo("Inquilino").Obrigatorio();
    d.Campo("CONSIDERA").Dicionario("TIPODIA").Rotulo("Dia Considerado").Obrigatorio();
    d.Campo("DTVENCBONIF").Dicionario("DICDIA").Rotulo("Dia Venc. Desc./Bonif.").Obrigatorio();
    d.Campo("DTVENCIMENTO").Dicionario("DICDIA").Rotulo("Dia de Vencimento").Obrigatorio();
    d.Campo("DTVENCMULTA").Dicionario("DICDIA").Rotulo("Dia Venc. Multa").Obrigatorio();
}

void TnKivDMCONTRATOCONFIGURACAO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    nClientDataSet.LogChanges = false;  // the main dataset keeps no change log
    TnClientDataSet& ds = nClientDataSet;
    // The lottery agent joins its group in the transaction of the configuration's row.
    nKivContrato::GravarEmTransacao(
        ds,
        [this](TnClientDataSet&, TnGravacao& g) {
            if (g.operacao != TnOperacaoGravacao::Excluir && loterica()) AtualizaLoterica();
        },
        nullptr);
    if (TnField* f = ds.FindField(QStringLiteral("TIPOCOBRANCA"))) f->OnChange.Ligar([this](TnField&) { VerificaTipoCobranca(); });
    if (TnField* f = ds.FindField(QStringLiteral("ENVIACORRESPINQUILINO")))
        f->Definicao.OnChange.Ligar(
            [this](TnField& e) { AlterarCorrespondencias(QStringLiteral("CORRESPINQUILINO"), e.AsString() == u"1"); });
    if (TnField* f = ds.FindField(QStringLiteral("CORRESPINQUILINO")))
        f->Definicao.OnChange.Ligar([this](TnField& c) {
            if (c.DisplayText() == u"E-Doc") {
                VerificaEmailCadastrado(QStringLiteral("Inquilino"));
            } else if (c.DisplayText() == u"Lotérica") {
                EdRequiredField(QStringLiteral("LOTERICA"), true);
                EdEnabledField(QStringLiteral("LOTERICA"), true);
            } else {
                Campo(QStringLiteral("LOTERICA")).Clear();
                EdRequiredField(QStringLiteral("LOTERICA"), false);
                EdEnabledField(QStringLiteral("LOTERICA"), false);
            }
        });
}

void TnKivDMCONTRATOCONFIGURACAO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    DesabilitarActions();
    VerificaTipoCobranca();
    ValidaCorrespondencia();
    if (TnAcaoFormularioTabela* a = AcaoFormulario(QStringLiteral("ActConsultar"))) a->Enabled = false;
}

void TnKivDMCONTRATOCONFIGURACAO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    DesabilitarActions();
    VerificaTipoCobranca();
    ValidaCorrespondencia();
}

// A contract has one configuration row: no adding or browsing once it exists.
void TnKivDMCONTRATOCONFIGURACAO::DesabilitarActions() {
    const bool vazio = nClientDataSet.IsEmpty();
    for (const char* n : {"actDataSetInsert", "ActConsultar", "actDataSetFirst", "actDataSetPrior", "actDataSetNext", "actDataSetLast"})
        if (TnAcaoFormularioTabela* a = AcaoFormulario(QLatin1String(n))) a->Enabled = vazio;
}

void TnKivDMCONTRATOCONFIGURACAO::VerificaTipoCobranca() {
    if (Campo(QStringLiteral("TIPOCOBRANCA")).AsInteger() == kCarteira) {
        EdEnabledField(QStringLiteral("CODIGOEMPRESACFGBOLETO"), false);
        if (editando(nClientDataSet)) Campo(QStringLiteral("CODIGOEMPRESACFGBOLETO")).Clear();
    } else {
        EdEnabledField(QStringLiteral("CODIGOEMPRESACFGBOLETO"), true);
    }
}

void TnKivDMCONTRATOCONFIGURACAO::AlterarCorrespondencias(const QString& campo, bool ligado) {
    EdRequiredField(campo, ligado);
    EdEnabledField(campo, ligado);
}

bool TnKivDMCONTRATOCONFIGURACAO::loterica() const {
    const TnField& c = Campo(QStringLiteral("CORRESPINQUILINO"));
    return c.DisplayText() == u"Lotérica" || c.AsString() == u"4";
}

void TnKivDMCONTRATOCONFIGURACAO::ValidaCorrespondencia() {
    AlterarCorrespondencias(QStringLiteral("CORRESPINQUILINO"), Campo(QStringLiteral("ENVIACORRESPINQUILINO")).AsString() == u"1");
    if (nClientDataSet.State() == dsEdit) {
        const int escrit = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(),
                  contrato = Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger();
        if (RetornaTipoProprietario(escrit, contrato) == 1 && RetornaTipoInquilino(escrit, contrato) == 2 &&
            Campo(QStringLiteral("IRRF")).AsString() == u"0")
            Ndialogs::nInformacao(kVerifiqueIrrf);
    }
    EdRequiredField(QStringLiteral("LOTERICA"), loterica());
    EdEnabledField(QStringLiteral("LOTERICA"), loterica());
}

void TnKivDMCONTRATOCONFIGURACAO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    Campo(QStringLiteral("REPASSE")).SetAsInteger(int(TMesCompetencia::Atual));
    Campo(QStringLiteral("VENCIMENTO")).SetAsInteger(int(TMesCompetencia::Atual));
    Campo(QStringLiteral("CONSIDERA")).SetAsInteger(int(TTipoDia::Corrido));
}

void TnKivDMCONTRATOCONFIGURACAO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    ValidaCorrespondencia();
    if (Campo(QStringLiteral("TIPOCOBRANCA")).AsInteger() == kBoleto && Campo(QStringLiteral("CODIGOEMPRESACFGBOLETO")).AsInteger() == 0)
        EnField(Campo(QStringLiteral("CODIGOEMPRESACFGBOLETO")), kBoletoEmBranco);
    if (Campo(QStringLiteral("ENVIACORRESPINQUILINO")).AsString() == u"1" &&
        Campo(QStringLiteral("CORRESPINQUILINO")).DisplayText() == u"E-Doc")
        VerificaEmailCadastrado(QStringLiteral("Inquilino"));
    const int escrit = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), contrato = Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger();
    if (nClientDataSet.State() == dsInsert && RetornaTipoProprietario(escrit, contrato) == 1 && RetornaTipoInquilino(escrit, contrato) == 2)
        Campo(QStringLiteral("IRRF")).SetAsString(QStringLiteral("1"));
    if (Campo(QStringLiteral("VENCIMENTO")).AsInteger() == int(TMesCompetencia::Seguinte) &&
        Campo(QStringLiteral("DTVENCIMENTO")).AsInteger() <= Campo(QStringLiteral("DTVENCBONIF")).AsInteger())
        EnField(Campo(QStringLiteral("DTVENCBONIF")), kBonificacaoVencimento);
}

// The tenant's e-mail contacts marked for E-Doc (kinds 7, 8 and 9); a contact without an
// address, or no such contact at all, refuses E-Doc. Only the contract's tenant counts.
void TnKivDMCONTRATOCONFIGURACAO::VerificaEmailCadastrado(const QString& tipoPessoa) {
    Q_UNUSED(tipoPessoa);  // only the tenant is checked
    const TnField& contrato = Campo(QStringLiteral("CODIGOCONTRATO"));
    if (contrato.AsString().trimmed().isEmpty()) throw kiv::Erro(kContratoNaoInformado);
    VerificarEmailEDoc(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), contrato.AsInteger());
}

void TnKivDMCONTRATOCONFIGURACAO::VerificarEmailEDoc(int codigoEscrit, int codigoContrato) {
    const QString tipos = QStringLiteral("(PC.TIPOCONTATO = %1 OR PC.TIPOCONTATO = %2 OR PC.TIPOCONTATO = %3)")
                              .arg(ArmazenadoTipoContato(TTipoContato::Email))
                              .arg(ArmazenadoTipoContato(TTipoContato::EmailComercial))
                              .arg(ArmazenadoTipoContato(TTipoContato::EmailCobranca));
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT P.NOME, P.CODIGOPESSOAFIN, PC.VALOR FROM CONTRATO C "
                                            "JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN "
                                            "LEFT JOIN PESSOACONTATO PC ON PC.CODIGOPESSOAFIN = C.CODIGOPESSOAFIN AND %1 AND PC.EDOC = '1' "
                                            "WHERE C.CODIGOESCRIT = :pCodigoEscrit AND C.CODIGOCONTRATO = :pCodigoContrato")
                                 .arg(tipos),
                             {{QStringLiteral("pCodigoEscrit"), codigoEscrit}, {QStringLiteral("pCodigoContrato"), codigoContrato}});
    QString faltam;
    for (q->First(); !q->Eof(); q->Next()) {
        if (!q->FieldByName(QStringLiteral("VALOR")).AsString().trimmed().isEmpty()) continue;
        faltam += QStringLiteral("\n%1 - %2")
                      .arg(q->FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsString(), q->FieldByName(QStringLiteral("NOME")).AsString());
    }
    if (!faltam.isEmpty()) throw kiv::Erro(kSemEmail + faltam);
}

// The agent joins the lottery agents' group (LCTOSYS "1"), once.
void TnKivDMCONTRATOCONFIGURACAO::AtualizaLoterica() {
    nKivContrato::ColocarNoGrupo(Campo(QStringLiteral("LOTERICA")).AsInteger(), TTipoGrupoPessoa::Loterica);
}

// The owner is the property's responsible owner link (the company is part of the contract's key).
int TnKivDMCONTRATOCONFIGURACAO::RetornaTipoProprietario(int codigoEscrit, int codigoContrato) {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("select first 1 PE.TIPOINSCFEDERAL TipoPro from CONTRATO CO join IMOVELPESSOA IP on IP.CodigoEscrit = "
                       "CO.CodigoEscrit AND IP.CODIGOIMOVEL = CO.CODIGOIMOVEL join PESSOAFINANCEIRO PE on IP.CODIGOPESSOAFIN = "
                       "PE.CODIGOPESSOAFIN where CO.CODIGOESCRIT = :pCodigoEscrit and CO.CODIGOCONTRATO = :pCodigoContrato "
                       "and IP.TIPOVINCULO = 1 order by IP.RESPONSAVEL desc, IP.CODIGOPESSOAFIN"),
        {{QStringLiteral("pCodigoEscrit"), codigoEscrit}, {QStringLiteral("pCodigoContrato"), codigoContrato}});
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

int TnKivDMCONTRATOCONFIGURACAO::RetornaTipoInquilino(int codigoEscrit, int codigoContrato) {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("select PE.TIPOINSCFEDERAL TipoInq from CONTRATO CO join PESSOAFINANCEIRO PE on CO.CODIGOPESSOAFIN = "
                       "PE.CODIGOPESSOAFIN where CO.CODIGOESCRIT = :pCodigoEscrit and CO.CODIGOCONTRATO = :pCodigoContrato "),
        {{QStringLiteral("pCodigoEscrit"), codigoEscrit}, {QStringLiteral("pCodigoContrato"), codigoContrato}});
    return q->IsEmpty() ? 0 : q->Fields(0).AsInteger();
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOCONFIGURACAO)
