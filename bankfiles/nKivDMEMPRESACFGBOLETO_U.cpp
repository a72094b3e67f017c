#include "nKivDMEMPRESACFGBOLETO_U.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "Erro.h"
#include "Nutildb.h"
#include "Erros.h"
#include "Opcoes.h"

#include <algorithm>

using kiv::banco::TFactoryBoleto;

const QString TnKivDMEMPRESACFGBOLETO::kNossoNumeroMenor = QStringLiteral("O nosso número não pode ser menor que o anterior.");
const QString TnKivDMEMPRESACFGBOLETO::kDiasBaixa =
    QStringLiteral("O campo Dias da Baixa/Devolução deve possuir um valor entre 5 e 120 dias.");
const QString TnKivDMEMPRESACFGBOLETO::kProtestoPadrao = QStringLiteral(
    "0=Protestar Dias Corridos;1=Protestar Dias Úteis;2=Não Protestar;3=Protestar caso impago NN dias após vencimento;"
    "4=Devolver se impago após NN dias do vencimento;5=Protestar;6=Protesto Falimentar;7=Decurso de Prazo");

namespace {

const QString kEventos = QStringLiteral("TnKivDMEMPRESACFGBOLETOEVENTO");
const int kJuroPorDia = 0;    // "Valor por Dia"
const int kMultaFixa = 1;     // "Valor Fixo"
const int kNaoProtestar = 2;  // "Não Protestar"

bool editando(const TnClientDataSet& ds) { return ds.State() == dsInsert || ds.State() == dsEdit; }

// The bank option lists come as "label=value" lines; the fields keep "value=label".
QString listaDoCampo(const QStringList& linhas) {
    QStringList l;
    for (const QString& linha : linhas) {
        const qsizetype i = linha.lastIndexOf(u'=');
        if (i < 0) continue;
        l << linha.mid(i + 1).trimmed() + u'=' + linha.left(i).trimmed();
    }
    return l.join(u';');
}

QStringList ordenadas(QStringList l) {
    std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return l;
}

}  // namespace

QStringList TnKivDMEMPRESACFGBOLETO::MenuInstrucoes() {
    return {QStringLiteral("Dias para Protesto [DiasProtesto]"), QStringLiteral("Data Vencimento [DataVencimento]"),
            QStringLiteral("Data Vencimento Multa [DataVctoMulta]"), QStringLiteral("Valor Multa [ValorMulta]"),
            QStringLiteral("Valor Juros Dia [ValorJurosDia]"), QStringLiteral("Tipo Multa [TipoMulta]"),
            QStringLiteral("Tipo Juro [TipoJuro]")};
}

QStringList TnKivDMEMPRESACFGBOLETO::MenuInstrucoesBonificacao() {
    return {QStringLiteral("Data Vencimento Bonificação [DataVctoBonificacao]"), QStringLiteral("Valor Bonificação [ValorBonificacao]"),
            QStringLiteral("Valor Desconto Bonificação [ValorDescontoBonif]")};
}

QStringList TnKivDMEMPRESACFGBOLETO::MacrosInstrucoes() { return ordenadas(MenuInstrucoes()); }

QStringList TnKivDMEMPRESACFGBOLETO::MacrosInstrucoesBonificacao() { return ordenadas(MenuInstrucoesBonificacao()); }

QString TnKivDMEMPRESACFGBOLETO::TagDaMacro(const QString& linha) {
    const qsizetype i = linha.indexOf(u'[');
    return i < 0 ? QString() : linha.mid(i);
}

void TnKivDMEMPRESACFGBOLETO::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOEMPRESACFGBOLETO");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Biblioteca = QStringLiteral("Pb");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Boletos"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 3,
                        .Modulo = QStringLiteral("nKiv"),
                        .ImageIndex = 0},
                       {.Caption = QStringLiteral("Boletos"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 5,
                        .Modulo = QStringLiteral("nYst;nBok"),
                        .ImageIndex = 0}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO, t_t.CODIGOCONTABANC, t_t.CARTEIRA, t_t.VARIACAOCARTEIRA, "
        "t_t.NOSSONUMERO, t_t.LOCALDEPAGAMENTO, t_t.TIPOPROTESTO, t_t.DIASPROTESTAR, t_t.TIPOMULTA, t_t.TAXAMULTA, "
        "t_t.TIPOJURO, t_t.TAXAJURO, t_t.INSTRUCOES, t_t.INSTRUCOESBONIFLOC, t_t.TARIFABANCARIA, t_t.CONVENIOBANCO, "
        "t_t.CONVENIOBANCOREMESSA, t_t.CODIGOCEDENTE, t_t.DIGITOCODIGOCEDENTE, t_t.TIPOCOBRANCA, t_t.EMISSAOBOLETO, "
        "t_t.POSTAGEMTITULO, t_t.ESPECIETITULO, t_t.ACEITE, t_t.SEQULTARQREM, t_t.DETALHAREVENTOSBOLETOREMESSA, "
        "t_t.BAIXADEVOLUCAO, t_t.DIASBAIXADEVOLUCAO FROM EMPRESACFGBOLETO t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOEMPRESACFGBOLETO");
    d.Caption = QStringLiteral("Configurações de Boletos");
    d.CadCons = QStringLiteral("nKivDCEMPRESACFGBOLETO");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").LinkKeyFields("CODIGOESCRIT").Obrigatorio();
    // the next free number within the company
    d.Campo("CODIGOEMPRESACFGBOLETO").Dicionario("DICINTERGER").Rotulo("Configuração").AutoIncrementar().Obrigatorio();
    d.Campo("CODIGOCONTABANC").Dicionario("CODIGOCONTABANC").LinkKeyFields("CODIGOESCRIT;CODIGOCONTABANC").Obrigatorio();
    d.Campo("CARTEIRA").Dicionario("TIPOCARTEIRA").Rotulo(" Carteira").Obrigatorio();
    d.Campo("VARIACAOCARTEIRA").Dicionario("DICSTR10").Rotulo("Variação Carteira");
    d.Campo("NOSSONUMERO").Dicionario("DICINTERGER").Rotulo("Nosso Número").Obrigatorio();
    d.Campo("LOCALDEPAGAMENTO").Dicionario("DICSTR100").Rotulo("Local de Pagamento").Obrigatorio();
    d.Campo("TIPOPROTESTO").Dicionario("DICSMALLINT").Rotulo("Protestar Título").NomesValores(kProtestoPadrao).Obrigatorio();
    d.Campo("DIASPROTESTAR").Dicionario("DICINTERGER").Rotulo("Dias Protestar").Obrigatorio();
    d.Campo("TIPOMULTA")
        .Dicionario("DICSMALLINT")
        .Rotulo("Tipo Multa")
        .NomesValores(QStringLiteral("0=Sem Multa;1=Valor Fixo;2=Percentual;3=Contrato Locação"))
        .Obrigatorio();
    d.Campo("TAXAMULTA").Dicionario("DICDOUBLE").Rotulo("Taxa Multa");
    d.Campo("TIPOJURO")
        .Dicionario("DICSMALLINT")
        .Rotulo("Tipo Juro")
        .NomesValores(QStringLiteral("0=Valor por Dia;1=Taxa Mensal;2=Isento"))
        .Obrigatorio();
    d.Campo("TAXAJURO").Dicionario("DICDOUBLE").Rotulo("Taxa Juro");
    d.Campo("INSTRUCOES").Dicionario("DICSTR250").Rotulo("Instruções");
    d.Campo("INSTRUCOESBONIFLOC").Dicionario("DICSTR100").Rotulo("Instrução Desconto/Bonificação Locação");
    d.Campo("TARIFABANCARIA").Dicionario("DICVALOR").Rotulo("Tarifa Bancária");
    d.Campo("CONVENIOBANCO").Dicionario("DICINTERGER").Rotulo("Convênio Banco");
    d.Campo("CONVENIOBANCOREMESSA").Dicionario("DICINTERGER").Rotulo("Convênio Banco Remessa");
    d.Campo("CODIGOCEDENTE").Dicionario("DICSTR30").Rotulo("Cedente");
    d.Campo("DIGITOCODIGOCEDENTE").Dicionario("DICSMALLINT").Rotulo("Dígito Código Cedente");
    d.Campo("TIPOCOBRANCA").Dicionario("DICSMALLINT").Rotulo("Tipo Cobrança").Obrigatorio();
    d.Campo("EMISSAOBOLETO").Dicionario("DICSMALLINT").Rotulo("Emissão Boleto").Obrigatorio();
    d.Campo("POSTAGEMTITULO").Dicionario("DICSMALLINT").Rotulo("Postagem do Título");
    d.Campo("ESPECIETITULO").Dicionario("DICSMALLINT").Rotulo("Espécie do Título").Obrigatorio();
    d.Campo("ACEITE").Dicionario("DICSIMNAO").Rotulo("Aceite");
    d.Campo("SEQULTARQREM").Dicionario("DICINTERGER").Rotulo("Sequencial Último Arquivo Remessa Gerado");
    d.Campo("DETALHAREVENTOSBOLETOREMESSA").Dicionario("DICSIMNAO").Rotulo("Detalhar Eventos Boleto/Remessa").Obrigatorio();
    d.Campo("BAIXADEVOLUCAO").Dicionario("DICSIMNAO").Rotulo("Baixa/Devolucão").Obrigatorio();
    d.Campo("DIASBAIXADEVOLUCAO").Dicionario("DICINTERGER").Rotulo("Dias da baixa/devolução");
}

bool TnKivDMEMPRESACFGBOLETO::comDetalheEventos() const {
    const int m = Nutilpersonal::PegarModuloAtual();
    return (m == nModYst || m == nModKiv || m == nModBok) && Nutil::PegarProduto() == 2;
}

void TnKivDMEMPRESACFGBOLETO::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    nClientDataSet.LogChanges = false;
    TnClientDataSet& ds = nClientDataSet;
    Campo(QStringLiteral("CODIGOCEDENTE")).Definicao.MaxLength = 20;
    if (!comDetalheEventos()) EdVisibleField(QStringLiteral("DETALHAREVENTOSBOLETOREMESSA"), false);
    auto ligar = [&](const char* nome, std::function<void()> f) {
        if (TnField* c = ds.FindField(QLatin1String(nome))) c->OnChange.Ligar([f](TnField&) { f(); });
    };
    ligar("CODIGOCONTABANC", [this] {
        AtualizarListasBanco();
        RegraVariacaoCarteira();
    });
    ligar("CARTEIRA", [this] {
        // the wallet decides the collection type, where the bank ties one to it
        const QString banco = Banco();
        if (banco.isEmpty() || Campo(QStringLiteral("CARTEIRA")).IsNull()) return;
        auto carteira = TFactoryBoleto::Carteira(banco);
        try {
            carteira->Setar(Campo(QStringLiteral("CARTEIRA")).AsInteger());
        } catch (const kiv::banco::EBancario&) {
            return;  // a wallet the bank does not offer: the save refuses it
        }
        if (const auto tipo = carteira->TipoCobranca()) Campo(QStringLiteral("TIPOCOBRANCA")).SetAsInteger(*tipo);
    });
    ligar("TIPOPROTESTO", [this] { RegraProtesto(); });
    ligar("TIPOJURO", [this] { RegraJuro(); });
    ligar("TIPOMULTA", [this] { RegraMulta(); });
    ligar("BAIXADEVOLUCAO", [this] { RegraBaixaDevolucao(); });
    ligar("DETALHAREVENTOSBOLETOREMESSA", [this] { RegraDetalheEventos(); });
    if (TnField* f = ds.FindField(QStringLiteral("DIASBAIXADEVOLUCAO")))
        f->OnValidate.Ligar([](TnField& c) {
            const int dias = c.IsNull() ? 0 : c.AsInteger();
            if (dias < 5 || dias > 120) throw kiv::Erro(kDiasBaixa);
        });
    if (TnField* f = ds.FindField(QStringLiteral("NOSSONUMERO")))
        f->OnValidate.Ligar([this](TnField& c) {
            // editing a stored configuration: the bank already has the numbers up to it
            if (nClientDataSet.State() != dsEdit) return;
            const QVariant antes = c.OldValue();
            if (!antes.isNull() && !c.IsNull() && c.AsInteger() < antes.toInt()) throw kiv::Erro(kNossoNumeroMenor);
        });
    for (const auto& [nome, menu] : {std::pair{QStringLiteral("INSTRUCOES"), MenuInstrucoes()},
                                     std::pair{QStringLiteral("INSTRUCOESBONIFLOC"), MenuInstrucoesBonificacao()}}) {
        TnField& f = Campo(nome);
        f.Definicao.BotaoEdicao = true;
        const QStringList lista = ordenadas(menu);
        f.Definicao.OnBotaoEdicao.Ligar([this, lista](TnField& c) { escolherMacro(c, lista); });
        // each item of the context menu appends its own tag
        f.Definicao.MenuContexto = menu;
        f.Definicao.OnMenuContexto = [this, menu](TnField& c, int item) { InserirMacro(c.FieldName(), menu.value(item)); };
    }
}

void TnKivDMEMPRESACFGBOLETO::escolherMacro(TnField& campo, const QStringList& macros) {
    if (!editando(nClientDataSet)) nClientDataSet.Edit();
    QString escolhido;
    if (!Ndialogs::nInputQueryListBox(QStringLiteral("Dicionários"), macros, escolhido) || escolhido.isEmpty()) return;
    InserirMacro(campo.FieldName(), escolhido);
}

void TnKivDMEMPRESACFGBOLETO::InserirMacro(const QString& campo, const QString& linha) {
    if (!editando(nClientDataSet)) nClientDataSet.Edit();
    TnField& f = Campo(campo);
    f.SetAsString(f.AsString() + TagDaMacro(linha));
}

void TnKivDMEMPRESACFGBOLETO::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    if (comDetalheEventos()) {
        paginas_ = form.CriarPageControl(QStringLiteral("nPageControlEventos"), 300);
        CriarDetalhe(kEventos, QStringLiteral("CODIGOESCRIT;CODIGOEMPRESACFGBOLETO"), {}, paginas_);
    }
    RegraDetalheEventos();
}

QString TnKivDMEMPRESACFGBOLETO::Banco() {
    const TnField& conta = Campo(QStringLiteral("CODIGOCONTABANC"));
    if (conta.IsNull()) return {};
    // the company's own account: its person is the company; the bank is on its agency
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT AB.CODIGOBANCO FROM PESSOACONTABANC PC "
                       "JOIN AGENCIABANC AB ON AB.CODIGOAGENCIABANC = PC.CODIGOAGENCIABANC "
                       "WHERE PC.CODIGOPESSOAFIN = :empresa AND PC.CODIGOCONTABANC = :conta"),
        {{QStringLiteral("empresa"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}, {QStringLiteral("conta"), conta.AsInteger()}});
    if (q->IsEmpty() || q->Fields(0).IsNull()) return {};
    return QStringLiteral("%1").arg(q->Fields(0).AsInteger(), 3, 10, QLatin1Char('0')).left(3);
}

void TnKivDMEMPRESACFGBOLETO::AtualizarListasBanco() {
    const QString banco = Banco();
    const bool conhecido = !banco.isEmpty() && TFactoryBoleto::Bancos().contains(banco);
    auto definir = [this](const char* campo, const QString& lista) {
        TnField& f = Campo(QLatin1String(campo));
        f.Definicao.NomesValores = lista;
        if (OnEstadoCampo) OnEstadoCampo(f);
    };
    definir("ESPECIETITULO", conhecido ? listaDoCampo(TFactoryBoleto::Especie(banco)->NomesValores()) : QString());
    definir("CARTEIRA", conhecido ? listaDoCampo(TFactoryBoleto::Carteira(banco)->NomesValores()) : QString());
    definir("EMISSAOBOLETO", conhecido ? listaDoCampo(TFactoryBoleto::EmissaoBoleto(banco)->NomesValores()) : QString());
    definir("TIPOCOBRANCA", conhecido ? listaDoCampo(TFactoryBoleto::Cobranca(banco)->NomesValores()) : QString());
    definir("TIPOPROTESTO", conhecido ? listaDoCampo(TFactoryBoleto::Protesto(banco)->NomesValores()) : kProtestoPadrao);
    definir("POSTAGEMTITULO", listaDoCampo(TFactoryBoleto::PostagemTitulo()->NomesValores()));
    EdRequiredField(QStringLiteral("POSTAGEMTITULO"), banco == QLatin1String("748"));
}

void TnKivDMEMPRESACFGBOLETO::RegraProtesto() {
    const bool naoProtestar =
        Campo(QStringLiteral("TIPOPROTESTO")).AsInteger() == kNaoProtestar && !Campo(QStringLiteral("TIPOPROTESTO")).IsNull();
    TnField& dias = Campo(QStringLiteral("DIASPROTESTAR"));
    if (naoProtestar && !dias.IsNull() && dias.AsInteger() > 0 && editando(nClientDataSet)) dias.Clear();
    EdEnabledField(QStringLiteral("DIASPROTESTAR"), !naoProtestar);
    EdRequiredField(QStringLiteral("DIASPROTESTAR"), !naoProtestar);
}

namespace {
// The rate a kind needs: enabled and required with that kind, else off, and cleared when
// the kind changed or the row is about to be accepted (merely showing a stored row never
// puts it into edit).
void regraTaxa(TnDMClientDataSet& dm, const QString& tipo, int comTaxa, const QString& taxa, bool limpar) {
    const TnField& t = dm.Campo(tipo);
    const bool usa = !t.IsNull() && t.AsInteger() == comTaxa;
    TnField& v = dm.Campo(taxa);
    if (limpar && !usa && !v.IsNull() && v.AsDecimal() > kiv::Decimal()) {
        if (!editando(dm.nClientDataSet)) dm.nClientDataSet.Edit();
        v.Clear();
    }
    dm.EdEnabledField(taxa, usa);
    dm.EdRequiredField(taxa, usa);
}
}  // namespace

void TnKivDMEMPRESACFGBOLETO::RegraJuro(bool limpar) {
    regraTaxa(*this, QStringLiteral("TIPOJURO"), kJuroPorDia, QStringLiteral("TAXAJURO"), limpar);
}
void TnKivDMEMPRESACFGBOLETO::RegraMulta(bool limpar) {
    regraTaxa(*this, QStringLiteral("TIPOMULTA"), kMultaFixa, QStringLiteral("TAXAMULTA"), limpar);
}

void TnKivDMEMPRESACFGBOLETO::RegraVariacaoCarteira() {
    // only Banco do Brasil takes a wallet variation
    const bool bb = Banco().toInt() == 1;
    TnField& v = Campo(QStringLiteral("VARIACAOCARTEIRA"));
    if (!bb && !v.IsNull() && !v.AsString().isEmpty() && editando(nClientDataSet)) v.Clear();
    EdEnabledField(QStringLiteral("VARIACAOCARTEIRA"), bb);
}

void TnKivDMEMPRESACFGBOLETO::RegraBaixaDevolucao() {
    EdEnabledField(QStringLiteral("DIASBAIXADEVOLUCAO"), Campo(QStringLiteral("BAIXADEVOLUCAO")).AsString().toInt() == 1);
}

void TnKivDMEMPRESACFGBOLETO::RegraDetalheEventos() {
    const bool mostrar = Campo(QStringLiteral("DETALHAREVENTOSBOLETOREMESSA")).AsString() == u"1";
    if (paginas_) paginas_->Visible = mostrar;
    if (DetalheCount() > 0) EdVisibleDetalhe(kEventos, mostrar);
}

void TnKivDMEMPRESACFGBOLETO::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    if (nClientDataSet.IsEmpty()) return;
    RegraProtesto();
    AtualizarListasBanco();
    RegraJuro(false);
    RegraMulta(false);
    RegraVariacaoCarteira();
    RegraDetalheEventos();
    RegraBaixaDevolucao();
}

void TnKivDMEMPRESACFGBOLETO::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    Campo(QStringLiteral("NOSSONUMERO")).SetAsInteger(1);
    Campo(QStringLiteral("TIPOMULTA")).SetAsInteger(kMultaFixa);
    Campo(QStringLiteral("TIPOJURO")).SetAsInteger(kJuroPorDia);
    Campo(QStringLiteral("ACEITE")).SetAsString(QStringLiteral("1"));
    Campo(QStringLiteral("DETALHAREVENTOSBOLETOREMESSA")).SetAsString(QStringLiteral("1"));
    Campo(QStringLiteral("BAIXADEVOLUCAO")).SetAsString(QStringLiteral("1"));
}

void TnKivDMEMPRESACFGBOLETO::ConfigurarAutoValor() {
    TnDMClientDataSet::ConfigurarAutoValor();
    if (!comDetalheEventos()) Campo(QStringLiteral("DETALHAREVENTOSBOLETOREMESSA")).SetAsString(QStringLiteral("0"));
}

void TnKivDMEMPRESACFGBOLETO::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    TnField& nosso = Campo(QStringLiteral("NOSSONUMERO"));
    if (nClientDataSet.State() == dsInsert && (nosso.IsNull() || nosso.AsInteger() == 0)) nosso.SetAsInteger(1);
    RegraJuro();
    RegraMulta();
    const QString banco = Banco();
    if (banco.isEmpty()) return;
    auto carteira = TFactoryBoleto::Carteira(banco);
    try {
        carteira->ValidarCodigoCedente(Campo(QStringLiteral("CODIGOCEDENTE")).AsString(), Campo(QStringLiteral("CARTEIRA")).AsInteger());
    } catch (const kiv::banco::EBancario& e) {
        EnField(Campo(QStringLiteral("CODIGOCEDENTE")), e.mensagem());
    }
}

KIV_REGISTRAR_MODULO(TnKivDMEMPRESACFGBOLETO)
