#include "nKivDMCONTRATOINQUILINO_U.h"

#include "Dialogos.h"
#include "Relatorios.h"
#include "TiposBase.h"
#include "TiposImobiliaria.h"
#include "TnDMSQLDataSet.h"
#include "nKivContratoComum.h"

namespace {
const QString kLigacao = QStringLiteral("CodigoEscrit;CODIGOCONTRATO");
const QStringList kCamposReajuste = {QStringLiteral("DTREAJUST"), QStringLiteral("REAJUST"), QStringLiteral("VALORREAJUST")};
const QStringList kCamposFiador = {QStringLiteral("CODIGOPESSOAFIN"), QStringLiteral("DSGARANTIA"), QStringLiteral("ATIVO"),
                                   QStringLiteral("DTBAIXA")};
const QStringList kCamposGarantia = {QStringLiteral("SEGURADORA"), QStringLiteral("NRAPOLICE"), QStringLiteral("VRLCAPITAL"),
                                     QStringLiteral("MESES"),      QStringLiteral("PRAZO"),     QStringLiteral("VLRPREMIO")};
}  // namespace

TnKivDMCONTRATOINQUILINO::TnKivDMCONTRATOINQUILINO() = default;

const std::vector<std::pair<QString, QString>>& TnKivDMCONTRATOINQUILINO::Abas() {
    static const std::vector<std::pair<QString, QString>> a = {
        {QStringLiteral("TnKivDMCONTRATOLOCACAO"), QStringLiteral("Locação")},
        {QStringLiteral("TnKivDMCONTRATOFIADOR"), QStringLiteral("Fiador")},
        {QStringLiteral("TnKivDMCONTRATOGARANTIA"), QStringLiteral("Garantia")},
        {QStringLiteral("TnKivDMCONTRATOCONFIGURACAO"), QStringLiteral("Configurações")},
        {QStringLiteral("TnKivDMContratoImagem"), QStringLiteral("Documentos Diversos")},
        {QStringLiteral("TnKivDMContratoEventoCalc"), QStringLiteral("Eventos Calculados")},
        {QStringLiteral("TnKivDMCONTRATOPESSOAINQUILINO"), QStringLiteral("Inquilinos")},
    };
    return a;
}

void TnKivDMCONTRATOINQUILINO::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDMCONTRATOINQUILINO>(lista, exec, host,
                                        {.categoria = QStringLiteral("02 Movimentos"),
                                         .caption = QStringLiteral("Locações"),
                                         .index = 1,
                                         .imagem = 170,
                                         .atalho = QStringLiteral("Shift+Ctrl+C"),
                                         .modulos = TnConjuntoModulos{52},
                                         .criarMenu = true,
                                         .controlaDireito = true});
}

void TnKivDMCONTRATOINQUILINO::DataModuleCreate() {
    TnKivDMCONTRATO::DataModuleCreate();
    TnClientDataSet& ds = nClientDataSet;
    if (TnField* f = ds.FindField(QStringLiteral("BAIXADO")))
        f->OnChange.Ligar(this, &TnKivDMCONTRATOINQUILINO::nClientDataSetBAIXADOChange);
    if (TnField* f = ds.FindField(QStringLiteral("CODIGOCONTRATO")))
        f->Definicao.OnChange.Ligar(this, &TnKivDMCONTRATOINQUILINO::nClientDataSetCODIGOCONTRATODefIntChange);
    if (TnField* f = ds.FindField(QStringLiteral("CODIGOPESSOAFIN")))
        f->Definicao.OnExit.Ligar(this, &TnKivDMCONTRATOINQUILINO::nClientDataSetCODIGOPESSOAFINDefIntExit);
    // The default configuration of a new contract is written in the same transaction as
    // the contract: a failure of either leaves neither.
    nKivContrato::GravarEmTransacao(ds, nullptr, [this](TnClientDataSet& d, TnGravacao& g) { gravarConfiguracaoPadrao(d, g); });
}

void TnKivDMCONTRATOINQUILINO::AntesConfigurar(TnFormulario& form) {
    TnKivDMCONTRATO::AntesConfigurar(form);
    Campo(QStringLiteral("CODIGOPESSOAFIN")).DisplayLabel = QStringLiteral("Inquilino Responsável");
}

void TnKivDMCONTRATOINQUILINO::DepoisConfigurar(TnFormulario& form) {
    paginas_ = form.CriarPageControl(QStringLiteral("nPageControl"), 400);
    for (const auto& [classe, caption] : Abas()) CriarDetalhe(classe, kLigacao, GetSufixo(), paginas_);
    FCDS = getCDSConfiguracao();
    TnKivDMCONTRATO::DepoisConfigurar(form);
    EdVisibleField(QStringLiteral("BAIXADO"), false);
    // The status label sits in the container of the contract number.
    rotulo_ = form.CriarRotulo(QStringLiteral("FLblBaixa"), QString(), QStringLiteral("CODIGOCONTRATO"));
    rotulo_->Negrito = true;
    rotulo_->Tamanho = 10;
    if (TnDMClientDataSet* loc = getCDSLocacao())
        for (const QString& c : kCamposReajuste) loc->EdEnabledField(c, false);
    if (Campo(QStringLiteral("BAIXADO")).AsString() == u"1") {
        HabilitarLocacao(false);
        HabilitarFiador(false);
        HabilitarGarantia(false);
    } else {
        DesabitaCamposContratoLocacao();
    }
    // Contracts are deleted only by the contract-deletion process.
    if (TnAcaoFormularioTabela* a = AcaoFormulario(QStringLiteral("actDataSetDelete"))) a->Enabled = false;
}

void TnKivDMCONTRATOINQUILINO::ConfigurarCampo(TnField*) {
    StatusBaixa();
    ValidaCorrespondencia();
    if (TnDMClientDataSet* loc = getCDSLocacao())
        for (const QString& c : kCamposReajuste) loc->EdEnabledField(c, false);
    if (TnDMClientDataSet* fia = getCDSFiadores()) {
        fia->EdEnabledField(QStringLiteral("DTBAIXA"), fia->Campo(QStringLiteral("ATIVO")).AsString() == u"1");
        fia->EdEnabledField(QStringLiteral("DTLANCAMENTO"), false);
    }
    const bool baixado = Campo(QStringLiteral("BAIXADO")).AsString() == u"1";
    EdEnabledField(QStringLiteral("CODIGOIMOVEL"), !baixado);
    EdEnabledField(QStringLiteral("CODIGOPESSOAFIN"), !baixado);
    if (baixado) {
        HabilitarLocacao(false);
        HabilitarFiador(false);
        HabilitarGarantia(false);
    } else {
        DesabitaCamposContratoLocacao();
    }
}

void TnKivDMCONTRATOINQUILINO::ValidarDado() { TnKivDMCONTRATO::ValidarDado(); }

// The property search offers only properties for rent of the selected company.
void TnKivDMCONTRATOINQUILINO::DepoisCriarFiltro(TnField& campo, QString& filtro) {
    TnKivDMCONTRATO::DepoisCriarFiltro(campo, filtro);
    if (campo.FieldName().compare(QStringLiteral("CODIGOIMOVEL"), Qt::CaseInsensitive) != 0) return;
    bool ok = false;
    int empresa = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit")).trimmed().toInt(&ok);
    if (!ok) empresa = Campo(QStringLiteral("CODIGOESCRIT")).AsInteger();  // never a text pasted into the SQL
    const QString cond =
        QStringLiteral("t_t.NEGOCIACAO IN (%1, %2) and t_t.CodigoEscrit = %3")
            .arg(ArmazenadoTipoNegociacao(TTipoNegociacao::Locacao), ArmazenadoTipoNegociacao(TTipoNegociacao::LocacaoVenda))
            .arg(empresa);
    filtro = filtro.trimmed().isEmpty() ? cond : filtro + QStringLiteral(" and ") + cond;
}

void TnKivDMCONTRATOINQUILINO::habilitarCampos(TnDMClientDataSet* dm, const QStringList& campos, bool habilitar) {
    if (!dm) return;
    for (const QString& c : campos)
        if (dm->nClientDataSet.FindField(c)) dm->EdEnabledField(c, habilitar);
}

void TnKivDMCONTRATOINQUILINO::HabilitarLocacao(bool habilitar) {
    TnDMClientDataSet* loc = getCDSLocacao();
    if (!loc) return;
    for (const auto& f : loc->nClientDataSet.Campos()) loc->EdEnabledField(f->FieldName(), habilitar);
    for (const QString& c : QStringList{QStringLiteral("CODIGOCONTRATOLOCACAO")} + kCamposReajuste) loc->EdEnabledField(c, false);
}

void TnKivDMCONTRATOINQUILINO::HabilitarFiador(bool habilitar) { habilitarCampos(getCDSFiadores(), kCamposFiador, habilitar); }

void TnKivDMCONTRATOINQUILINO::HabilitarGarantia(bool habilitar) { habilitarCampos(getCDSGarantia(), kCamposGarantia, habilitar); }

void TnKivDMCONTRATOINQUILINO::DesabitaCamposContratoLocacao() {
    if (nClientDataSet.IsEmpty() || nClientDataSet.State() == dsInsert) return;
    TnDMClientDataSet* loc = getCDSLocacao();
    int aditivo = -1;
    if (loc && !loc->nClientDataSet.IsEmpty()) {
        const QString t = loc->Campo(QStringLiteral("CODIGOCONTRATOLOCACAO")).AsString().trimmed();
        if (!t.isEmpty()) aditivo = t.toInt();
    }
    const int recibos =
        nKivContrato::ContarRecibos(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger(), Campo(QStringLiteral("CODIGOIMOVEL")).AsInteger(),
                                    Campo(QStringLiteral("CODIGOCONTRATO")).AsInteger(), aditivo);
    if (recibos == 0 || (loc && loc->nClientDataSet.State() == dsInsert)) {
        HabilitarLocacao(true);
        HabilitarFiador(true);
        HabilitarGarantia(true);
        VerificarAditivos();
    } else {
        HabilitarLocacao(false);
        HabilitarFiador(false);
        HabilitarGarantia(false);
    }
}

// Among several amendments only the latest, or a new one, can be edited.
void TnKivDMCONTRATOINQUILINO::VerificarAditivos() {
    TnDMClientDataSet* loc = getCDSLocacao();
    if (!loc) return;
    const TnClientDataSet& d = loc->nClientDataSet;
    if (d.RecordCount() > 1) {
        HabilitarLocacao(false);
        if (d.RecNo() == d.RecordCount() || d.State() == dsInsert) HabilitarLocacao(true);
    }
}

void TnKivDMCONTRATOINQUILINO::StatusBaixa() {
    if (!rotulo_) return;
    if (Campo(QStringLiteral("CODIGOPESSOAFIN")).AsString().isEmpty() || Campo(QStringLiteral("CODIGOIMOVEL")).AsString().isEmpty()) {
        rotulo_->Texto.clear();
        if (Formulario()) Formulario()->Avisar();
        return;
    }
    if (Campo(QStringLiteral("BAIXADO")).AsString() == u"1") {
        rotulo_->Texto = QStringLiteral("Baixado em ") + Campo(QStringLiteral("DTBAIXA")).AsDate().toString(QStringLiteral("dd/MM/yyyy"));
        rotulo_->Cor = kCorBaixado;
    } else {
        rotulo_->Texto = QStringLiteral("Ativo");
        rotulo_->Cor = kCorAtivo;
    }
    if (Formulario()) Formulario()->Avisar();
}

void TnKivDMCONTRATOINQUILINO::ValidaCorrespondencia() {
    if (!FCDS) return;
    FCDS->EdEnabledField(QStringLiteral("CORRESPINQUILINO"), FCDS->Campo(QStringLiteral("ENVIACORRESPINQUILINO")).AsString() == u"1");
    const TnField& c = FCDS->Campo(QStringLiteral("CORRESPINQUILINO"));
    const bool loterica = c.AsString() == u"4" || c.DisplayText() == u"Lotérica";
    FCDS->EdRequiredField(QStringLiteral("LOTERICA"), loterica);
    FCDS->EdEnabledField(QStringLiteral("LOTERICA"), loterica);
}

void TnKivDMCONTRATOINQUILINO::InserirConfiguracaoContrato() {
    if (!getCDSConfiguracao()) return;
    const QVariant cfg = kiv::db::nDMSQLDataSet().PegarValorCampo(
        QStringLiteral("EMPRESACFGBOLETO"), QStringLiteral("CODIGOEMPRESACFGBOLETO"),
        QStringLiteral("CodigoEscrit = %1").arg(Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()));
    const bool boleto = !cfg.toString().trimmed().isEmpty();
    // One pending row per contract being inserted, however often the tenant field is left.
    configuracaoPendente_ = std::vector<std::pair<QString, QVariant>>{
        {QStringLiteral("ENVIACORRESPINQUILINO"), QStringLiteral("0")},
        {QStringLiteral("CORRESPINQUILINO"), 1},  // Imobiliária
        {QStringLiteral("ENDERECO"), 1},          // Imóvel
        {QStringLiteral("DTREPASSE"), 10},
        {QStringLiteral("DTVENCBONIF"), 7},
        {QStringLiteral("DTVENCIMENTO"), 8},
        {QStringLiteral("DTVENCMULTA"), 9},
        {QStringLiteral("IRRF"), QStringLiteral("0")},
        {QStringLiteral("TIPOCOBRANCA"), ArmazenadoTipoCobranca(boleto ? TTipoCobranca::BoletoBancario : TTipoCobranca::Carteira)},
        {QStringLiteral("CODIGOEMPRESACFGBOLETO"), boleto ? cfg : QVariant()},
    };
}

// Runs inside the contract's write, after its row is in the database: the row goes
// through a configuration module of its own, so its defaults and checks apply.
void TnKivDMCONTRATOINQUILINO::gravarConfiguracaoPadrao(const TnClientDataSet& ds, const TnGravacao& g) {
    if (g.operacao != TnOperacaoGravacao::Inserir || !getCDSConfiguracao()) return;
    if (!configuracaoPendente_) InserirConfiguracaoContrato();  // also when the tenant field was never left
    const auto valores = *configuracaoPendente_;
    TnDMPtr dm = Nutilform::CriarDMNovo(Abas()[3].first);
    auto* cfg = dynamic_cast<TnDMClientDataSet*>(dm.get());
    if (!cfg) return;
    cfg->CondicaoExtra = QStringLiteral("1=0");
    cfg->Abrir();
    TnClientDataSet& c = cfg->nClientDataSet;
    c.Append();
    c.FieldByName(QStringLiteral("CODIGOESCRIT")).SetValue((*g.depois)[size_t(ds.FieldByName(QStringLiteral("CODIGOESCRIT")).Index())]);
    c.FieldByName(QStringLiteral("CODIGOCONTRATO")).SetValue((*g.depois)[size_t(ds.FieldByName(QStringLiteral("CODIGOCONTRATO")).Index())]);
    for (const auto& [campo, valor] : valores) c.FieldByName(campo).SetValue(valor);
    c.Post();
}

void TnKivDMCONTRATOINQUILINO::nClientDataSetAfterScroll(TnClientDataSet& ds) {
    TnKivDMCONTRATO::nClientDataSetAfterScroll(ds);
    StatusBaixa();
}

void TnKivDMCONTRATOINQUILINO::nClientDataSetAfterCancel(TnClientDataSet& ds) {
    configuracaoPendente_.reset();  // a cancelled contract leaves no configuration behind
    TnKivDMCONTRATO::nClientDataSetAfterCancel(ds);
}

void TnKivDMCONTRATOINQUILINO::nClientDataSetAfterPost(TnClientDataSet& ds) {
    configuracaoPendente_.reset();  // written with the contract
    TnKivDMCONTRATO::nClientDataSetAfterPost(ds);
}

void TnKivDMCONTRATOINQUILINO::nClientDataSetBAIXADOChange(TnField& f) {
    const bool ativo = f.AsString() == u"0";
    HabilitarLocacao(ativo);
    HabilitarFiador(ativo);
    HabilitarGarantia(ativo);
}

void TnKivDMCONTRATOINQUILINO::nClientDataSetCODIGOCONTRATODefIntChange(TnField&) { EdEnabledField(QStringLiteral("CODIGOIMOVEL"), true); }

void TnKivDMCONTRATOINQUILINO::nClientDataSetCODIGOPESSOAFINDefIntExit(TnField&) {
    if (nClientDataSet.State() == dsInsert) InserirConfiguracaoContrato();
}

KIV_REGISTRAR_MODULO(TnKivDMCONTRATOINQUILINO)
