#include "EscopoTransacao.h"
#include "nKivDPRescisaoContrato_U.h"

#include "AvaliadorFormulaKIV.h"
#include "Dialogos.h"
#include "FabricaRep.h"
#include "MultaRescisao.h"
#include "Nutildb.h"
#include "nKivContratoComum.h"
#include "NutilSQL.h"
#include "Relatorios.h"
#include "ServicoBaixaRecibo.h"
#include "SqlLocacao.h"

const QString TnKivDPRescisaoContrato::kJaPossuiMovimento =
    QStringLiteral("Este imóvel ja possui movimento gerado não sera calculado o movimento");
const QString TnKivDPRescisaoContrato::kMovimentoGerado =
    QStringLiteral("Não e possível fazer rescisão para este imóvel pois já possui movimento gerado para este período");
const QString TnKivDPRescisaoContrato::kMultaEmReciboGerado =
    QStringLiteral("Não é Possível Inserir Multa Contratual em Recibo já Gerado.");
const QString TnKivDPRescisaoContrato::kConfirmar = QStringLiteral("Deseja realmente efetuar a geração da rescisão?");
const QString TnKivDPRescisaoContrato::kSemContrato = QStringLiteral("O imóvel %1 não possui contrato vigente para rescindir.");

namespace {
using nKivContrato::AplicarDicionario;
QString data(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
}  // namespace

void TnKivDPRescisaoContrato::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPRescisaoContrato>(lista, exec, host,
                                       {.categoria = QStringLiteral("02 Movimentos\\01 Contratos\\"),
                                        .caption = QStringLiteral("Rescisões"),
                                        .index = 4,
                                        .modulos = TnConjuntoModulos{52}});
}

void TnKivDPRescisaoContrato::DataModuleCreate() {
    TnDMPowerParamGrid::DataModuleCreate();
    Caption = QStringLiteral("Rescisões de Contratos");
    auto& p = npqPowerParam;
    p.Adicionar({.alias = QStringLiteral("pCodigoEscrit"),
                 .caption = QStringLiteral("Empresa"),
                 .posicao = 0,
                 .dicionario = QStringLiteral("CodigoEscrit"),
                 .tipo = TnTipoCampo::Inteiro,
                 .visivel = false});
    p.Adicionar({.alias = QStringLiteral("pDataRescisao"),
                 .caption = QStringLiteral("Data Rescisão"),
                 .posicao = 1,
                 .dicionario = QStringLiteral("DICDATA"),
                 .tipo = TnTipoCampo::Data,
                 .obrigatorio = true});
    p.Adicionar({.alias = QStringLiteral("pCodigoImovel"),
                 .caption = QStringLiteral("Imóvel"),
                 .posicao = 2,
                 .dicionario = QStringLiteral("CODIGOIMOVEL"),
                 .tipo = TnTipoCampo::Inteiro,
                 .obrigatorio = true});
    p.Adicionar({.alias = QStringLiteral("pLancarMultaContratual"),
                 .caption = QStringLiteral("Lançar Multa Contratual?"),
                 .posicao = 3,
                 .dicionario = QStringLiteral("DICSIMNAO"),
                 .visivel = false,
                 .padrao = QStringLiteral("0")});
    p.Adicionar({.alias = QStringLiteral("pRatearMulta"),
                 .caption = QStringLiteral(" Calcular Multa Rateada?"),
                 .posicao = 4,
                 .dicionario = QStringLiteral("DICSIMNAO"),
                 .visivel = false,
                 .habilitado = false,
                 .padrao = QStringLiteral("0")});
    p.Adicionar({.alias = QStringLiteral("pLancarBonificacao"),
                 .caption = QStringLiteral(" Lançar Bonificação?"),
                 .posicao = 5,
                 .dicionario = QStringLiteral("DICSIMNAO"),
                 .visivel = false,
                 .padrao = QStringLiteral("0")});
    p.Adicionar({.alias = QStringLiteral("pMostraRecibo"),
                 .caption = QStringLiteral("Mostrar Recibo?"),
                 .posicao = 6,
                 .dicionario = QStringLiteral("DICSIMNAO"),
                 .padrao = QStringLiteral("0"),
                 .ctrl = ntcComboBox,
                 .nomesValores = QStringLiteral("0=Não;1=Sim")});
    p.OnParamChange.Ligar([this](TnpqPowerParam&, TnPowerParamItem& item) {
        if (item.Alias.compare(QStringLiteral("pLancarMultaContratual"), Qt::CaseInsensitive) == 0)
            Item(QStringLiteral("pRatearMulta")).Enabled = item.Value() == u"1";
    });

    TnClientDataSet& ds = nClientDataSet;
    ds.AdicionarInteiro(QStringLiteral("CodigoEscrit")).Visible = false;
    ds.AdicionarInteiro(QStringLiteral("CODIGOCONTRATO")).DisplayLabel = QStringLiteral("Contrato");
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOIMOVEL")), "CODIGOIMOVEL");
    AplicarDicionario(ds.AdicionarInteiro(QStringLiteral("CODIGOPESSOAFIN")), "CODIGOINQUILINO");
    TnField& multa = ds.AdicionarDecimal(QStringLiteral("ValorMulta"), 18, 2);
    AplicarDicionario(multa, "DICVALOR");
    multa.DisplayLabel = QStringLiteral("Multa Contratual R$");
    ds.CreateDataSet();
    for (const char* c : {"CodigoEscrit", "CODIGOCONTRATO", "CODIGOIMOVEL", "CODIGOPESSOAFIN"})
        ds.FieldByName(QLatin1String(c)).ReadOnly = true;
    ds.BeforePost.Ligar([this](TnClientDataSet& d) { aplicarMulta(d); });
    SetDBGridReadOnly(false);
    SetDBGridOrdenar(true);
    SetPesquisa(false);
    SetMsgExibir(true);
    FBtnGravar = CriarToolButton(
        QStringLiteral("Rescindir"), QStringLiteral("Rescindir"), 8, [this] { doActGravar(); }, QStringLiteral("F4"));
    if (FBtnGravar) FBtnGravar->Enabled = false;
}

void TnKivDPRescisaoContrato::DepoisConfigurar(TnFormPowerParam& form) { TnDMPowerParamGrid::DepoisConfigurar(form); }

void TnKivDPRescisaoContrato::atualizarBotao() {
    if (FBtnGravar) FBtnGravar->Enabled = nClientDataSet.Active() && !nClientDataSet.IsEmpty() && FRecibo != nullptr;
}

void TnKivDPRescisaoContrato::CarregarParamentros() {
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FCodigoImovel = Item(QStringLiteral("pCodigoImovel")).GetAsInteger();
    FDataRescisao = Item(QStringLiteral("pDataRescisao")).GetAsDate();
    if (FCodigoEscrit <= 0) EnParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("Informe a empresa."));
    if (!FDataRescisao.isValid()) EnParam(QStringLiteral("pDataRescisao"), QStringLiteral("Informe uma data de rescisão válida."));
    if (FCodigoImovel <= 0) EnParam(QStringLiteral("pCodigoImovel"), QStringLiteral("Informe o imóvel."));
}

void TnKivDPRescisaoContrato::Executar() {
    TnDMPowerParamGrid::Executar();
    FRecibo.reset();
    FCodigoRecibo.clear();
    if (FBtnGravar) FBtnGravar->Enabled = false;
    CarregarParamentros();
    ValidarConfiguracoes();
    ValidarMovimentodoMes();
    PegarCodigoReciboMes();
    TnClientDataSet& ds = nClientDataSet;
    ds.DisableControls();
    preenchendo_ = true;
    try {
        ds.EmptyDataSet();
        GerarReciboRescisao();
        InserirReciboNaGrid();
    } catch (...) {
        preenchendo_ = false;
        ds.EnableControls();
        if (ds.IsEmpty()) FRecibo.reset();
        atualizarBotao();
        throw;
    }
    preenchendo_ = false;
    ds.EnableControls();
    atualizarBotao();
}

void TnKivDPRescisaoContrato::ValidarConfiguracoes() {
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT CODIGOEVENTOPROP, CODIGOEVENTOINQUI, CODIGOEVENTOBONIF, CODIGOEVENTOADMIN, "
                       "CODIGOEVENTORESCCONT, CODIGOEVENTOMULTALOC FROM EMPRESACONFIGURACAO WHERE CODIGOESCRIT = :CodigoEscrit"),
        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}});
    static const std::pair<const char*, const char*> colunas[] = {
        {"CODIGOEVENTOPROP", "Evento de configuração de repasse não configurado."},
        {"CODIGOEVENTOINQUI", "Evento de configuração de aluguel não configurado."},
        {"CODIGOEVENTOBONIF", "Evento de configuração de bonificação não configurado."},
        {"CODIGOEVENTOADMIN", "Evento de configuração de taxa adm. não configurado."},
        {"CODIGOEVENTORESCCONT", "Evento de configuração de multa de rescisão de contrato não configurado."},
        {"CODIGOEVENTOMULTALOC", "Evento de configuração de multa por atraso não configurado."},
    };
    for (const auto& [coluna, mensagem] : colunas)
        if (q->IsEmpty() || q->FieldByName(QLatin1String(coluna)).AsString().trimmed().isEmpty())
            throw kiv::Erro(QString::fromUtf8(mensagem));
}

// A receipt of the month counts as ordinary unless it is marked as a termination receipt
// (an empty mark is an ordinary receipt).
std::unique_ptr<kiv::db::TnSQLQuery> TnKivDPRescisaoContrato::recibosDoMes() const {
    const QDate comp(FDataRescisao.year(), FDataRescisao.month(), 1);
    return Nutildb::ExecutarSQL(
        QStringLiteral("SELECT CODIGORECIBO FROM RECIBO WHERE CODIGOESCRIT = :CodigoEscrit AND CODIGOIMOVEL = :CodigoImovel "
                       "AND DTREFERENCIA = :DtReferencia AND (RESCISAO IS NULL OR RESCISAO <> '1') ORDER BY CODIGORECIBO"),
        {{QStringLiteral("CodigoEscrit"), FCodigoEscrit},
         {QStringLiteral("CodigoImovel"), FCodigoImovel},
         {QStringLiteral("DtReferencia"), comp}});
}

void TnKivDPRescisaoContrato::ValidarMovimentodoMes() {
    const bool ultimoDia = FDataRescisao.day() == FDataRescisao.daysInMonth();
    if (recibosDoMes()->IsEmpty()) return;
    if (!ultimoDia) throw kiv::Erro(kMovimentoGerado);
    MsgTree(ntMsgAviso, kJaPossuiMovimento);
}

void TnKivDPRescisaoContrato::PegarCodigoReciboMes() {
    FCodigoRecibo.clear();
    if (FDataRescisao.day() != FDataRescisao.daysInMonth()) return;
    QStringList codigos;
    auto q = recibosDoMes();
    for (q->First(); !q->Eof(); q->Next()) codigos << q->Fields(0).AsString();
    FCodigoRecibo = codigos.join(u';');
}

void TnKivDPRescisaoContrato::GerarReciboRescisao() {
    auto& con = kiv::db::TnDMConexao::Atual();
    const TReferencia ref(FCodigoEscrit, FCodigoImovel, FDataRescisao);
    TFabricaRepCds fabrica(con);
    imovel_ = fabrica.CriarImovelRep()->Carregar(FCodigoImovel, FCodigoEscrit);
    if (imovel_->getContrato().getCodigo() <= 0) throw kiv::Erro(kSemContrato.arg(FCodigoImovel));
    // The contract with all its amendments: refuses a date before its start before anything is built.
    TContrato contrato = fabrica.CriarContratoRep()->Carregar(FCodigoEscrit, imovel_->getContrato().getCodigo());
    TContrato prova = contrato;
    prova.Rescindir(FDataRescisao);
    imovel_->setContrato(contrato);

    TDadosReciboRepBanco dadosRep(con);
    const TDadosRecibo d = dadosRep.Carregar(ref);
    proprietarios_ = d.proprietarios;
    const TBuildRecibo build(TCalendario::Nacional(), &TAvaliadorFormulaKIV::Padrao());
    auto r = std::make_unique<TRecibo>(build.Gerar(d, TParamentroRecisao(ref, FDataRescisao, false, false)));
    if (d.contratoRetemIrrf && d.inscricaoInquilino == TTipoInscricao::Juridica) {
        // The table in force for the month, as the monthly generation takes it.
        const TIrrf tabela = TIrrfRepBanco(FCodigoEscrit, con).TabelaVigente(ref.Competencia());
        TEventosEmpresa ev = d.eventos;
        if (ev.irrf <= 0) ev.irrf = tabela.codigoEvento;
        TServicoCalcularIrrfRecibo(tabela).Calcular(*r, {true, d.inscricaoInquilino}, d.proprietarios, ev);
    }
    r->imovel = imovel_;
    r->descricaoImovel = imovel_->Descricao();
    FRecibo = std::move(r);
}

void TnKivDPRescisaoContrato::InserirReciboNaGrid() {
    if (!FRecibo || !imovel_ || imovel_->getContrato().getCodigo() <= 0) return;
    TnClientDataSet& ds = nClientDataSet;
    ds.Append();
    ds.FieldByName(QStringLiteral("CodigoEscrit")).SetAsInteger(FCodigoEscrit);
    ds.FieldByName(QStringLiteral("CODIGOIMOVEL")).SetAsInteger(FCodigoImovel);
    ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).SetAsInteger(FRecibo->PegarCodigoInquilino());
    ds.FieldByName(QStringLiteral("CODIGOCONTRATO")).SetAsInteger(imovel_->getContrato().getCodigo());
    ds.FieldByName(QStringLiteral("ValorMulta"))
        .SetAsMoney(FCodigoRecibo.isEmpty() ? kiv::Money() : FRecibo->PegarValorEventoMultaRescisao());
    ds.Post();
}

// An entered fine goes onto the built receipt as the builder charges one.
void TnKivDPRescisaoContrato::aplicarMulta(TnClientDataSet& ds) {
    if (preenchendo_ || !FRecibo) return;
    const TnField& f = ds.FieldByName(QStringLiteral("ValorMulta"));
    const kiv::Money multa = f.AsMoney();
    if (multa.isNegative()) EnField(f, QStringLiteral("A multa contratual não pode ser negativa."));
    if (!FCodigoRecibo.isEmpty()) {
        if (multa > kiv::Money()) EnField(f, kMultaEmReciboGerado);
        return;
    }
    LancarMultaRescisao(*FRecibo, proprietarios_, multa);
}

void TnKivDPRescisaoContrato::doActGravar() {
    if (!FRecibo) return;
    if (Ndialogs::nMessageDlg(kConfirmar, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) return;
    nClientDataSet.CheckBrowseMode();
    GravarRecibo();
    nClientDataSet.EmptyDataSet();
    MostrarRecibo();
    FRecibo.reset();
    if (FBtnGravar) FBtnGravar->Enabled = false;
    AvisarFormulario();
}

void TnKivDPRescisaoContrato::GravarRecibo() {
    auto& con = kiv::db::TnDMConexao::Atual();
    TFabricaRepCds fabrica(con);
    QString codigo = FCodigoRecibo;
    TRecibo copia = *FRecibo;  // the built receipt stays as it was when the save fails
    try {
        kiv::db::NaTransacao(con, [&] {
            if (codigo.isEmpty()) {
                TReciboRepBanco rep(con);
                rep.lancamentoSistema = false;
                rep.Salvar(copia, copia.seqVariaveis);
                TServicoBaixaRecibo(con).GravarTitulo({&copia});
                codigo = QString::number(copia.codigoRecibo);
            } else {
                Nutildb::ExecuteCommand(
                    con,
                    QStringLiteral("UPDATE RECIBO SET RESCISAO = '1' WHERE CODIGOESCRIT = :CodigoEscrit AND CODIGOIMOVEL = :CodigoImovel") +
                        Nutilinclusao::FilterInterval(codigo, QStringLiteral("CODIGORECIBO")),
                    {{QStringLiteral("CodigoEscrit"), FCodigoEscrit}, {QStringLiteral("CodigoImovel"), FCodigoImovel}});
            }
            TContrato contrato = fabrica.CriarContratoRep()->Carregar(FCodigoEscrit, imovel_->getContrato().getCodigo());
            contrato.Rescindir(FDataRescisao);
            fabrica.CriarContratoRep()->Salvar(contrato);
        });
    } catch (const kiv::Erro& e) {
        throw kiv::Erro(e.mensagem() + QStringLiteral(" Imóvel %1").arg(FCodigoImovel));
    }
    *FRecibo = copia;
    FCodigoRecibo = codigo;
}

void TnKivDPRescisaoContrato::MostrarRecibo() {
    if (Param(QStringLiteral("pMostraRecibo")) != u"1") return;
    const QString competencia = QStringLiteral("01/") + FDataRescisao.toString(QStringLiteral("MM/yyyy"));
    const TRecibo& r = *FRecibo;
    // What the receipt shows: property, persons, date, events and amounts.
    QStringList eventos;
    auto nomes = Nutildb::ExecutarSQL(QStringLiteral("SELECT CODIGOEVENTO, DSEVENTO FROM EVENTO"));
    auto descricao = [&](int evento) {
        for (nomes->First(); !nomes->Eof(); nomes->Next())
            if (nomes->Fields(0).AsInteger() == evento) return nomes->Fields(1).AsString();
        return QString::number(evento);
    };
    auto pessoa = [&](int codigo) {
        auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT NOME FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = :p"),
                                      {{QStringLiteral("p"), codigo}});
        return q->IsEmpty() ? QString::number(codigo) : QStringLiteral("%1 - %2").arg(codigo).arg(q->Fields(0).AsString());
    };
    for (const auto& e : r.Eventos())
        eventos << QStringLiteral("%1 | %2 | %3 | %4%5")
                       .arg(e.Lado() == TTipoPessoa::Inquilino ? QStringLiteral("Inquilino") : QStringLiteral("Proprietário"),
                            pessoa(e.CodigoPessoa()), descricao(e.CodigoEvento()), e.Operacao() < 0 ? QStringLiteral("-") : QString(),
                            e.Valor().toStringBR(2));
    QStringList donos;
    for (const auto& p : proprietarios_) donos << pessoa(p.codigoPessoa);
    // The tenant's receipt template prints the termination receipt as its one RESCISAO row.
    const TnListaVariaveis valores = {{QStringLiteral("pImovel_"), QString::number(FCodigoImovel)},
                                      {QStringLiteral("pRecibo"), FCodigoRecibo},
                                      {QStringLiteral("pCompetInicial"), competencia},
                                      {QStringLiteral("pCompetFinal"), competencia},
                                      {QStringLiteral("pDescricaoImovel"), r.descricaoImovel},
                                      {QStringLiteral("pInquilino"), pessoa(r.PegarCodigoInquilino())},
                                      {QStringLiteral("pProprietarios"), donos.join(QStringLiteral("; "))},
                                      {QStringLiteral("pContrato"), QString::number(r.codigoContrato)},
                                      {QStringLiteral("pDataRescisao"), data(FDataRescisao)},
                                      {QStringLiteral("pEventos"), eventos.join(u'\n')},
                                      {QStringLiteral("pVlrAluguel"), r.getValorAluguel().toStringBR(2)},
                                      {QStringLiteral("pVlrRepasse"), r.getValorRepasse().toStringBR(2)},
                                      {QStringLiteral("pVlrMultaRescisao"), r.PegarValorEventoMultaRescisao().toStringBR(2)}};
    Npqutil::ShowReport(QStringLiteral("nKivRRReciboRescisaoContrato"), valores, {},
                        {{QStringLiteral("RESCISAO"), {TnLinhaRelatorio{valores, {}}}}});
}

bool TnKivDPRescisaoContrato::ExecutarExterno() {
    nKivContrato::EmpresaDaSelecao(*this);
    return TnDMPowerParamGrid::ExecutarExterno();
}

KIV_REGISTRAR_MODULO(TnKivDPRescisaoContrato)
