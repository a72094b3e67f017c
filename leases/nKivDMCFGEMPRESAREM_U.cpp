#include "nKivDMCFGEMPRESAREM_U.h"

#include "Dialogos.h"
#include "Nutildb.h"
#include "RemessaPagamento.h"

namespace {
// The payment layouts a bank offers; none for a bank the payment files do not serve.
QList<kiv::banco::TOpcao> leiautes(const QString& banco) {
    if (banco.isEmpty()) return {};
    try {
        return kiv::banco::TFactoryRemessaPagamento::Leiaute(banco)->Itens();
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

void TnKivDMCFGEMPRESAREM::Declarar(TnDeclaracaoTabela& d) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGOCONTABANC,CODIGOCFGEMPRESAREM");
    d.DefAdic.VerificaSelecao = QStringLiteral("CODIGOESCRIT");
    d.DefAdic.Menus = {{.Caption = QStringLiteral("Remessa Bancária de Pagamento"),
                        .Category = QStringLiteral("10 Configurações"),
                        .Index = 4,
                        .Modulo = QStringLiteral("nKiv")}};
    d.CommandText = QStringLiteral(
        "SELECT t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOCFGEMPRESAREM, t_t.CODIGOLEIAUTE, t_t.CONVENIOBANCO, t_t.PARAMETROTRANS, "
        "t_t.CODIGOCOMPROMISSO, t_t.AMBIENTE, t_t.MSGPADRAO, t_t.TIPOTRANSFERENCIA, t_t.LIMITEDOC FROM CFGEMPRESAREM t_t "
        "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGOCONTABANC, t_t.CODIGOCFGEMPRESAREM");
    d.Caption = QStringLiteral("Remessa Bancária de Pagamento");
    d.CadCons = QStringLiteral("nKivDCCFGEMPRESAREM");
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT").Obrigatorio();
    d.Campo("CODIGOCONTABANC").Rotulo("Conta Bancária").Obrigatorio();
    d.Campo("CODIGOCFGEMPRESAREM").Rotulo("Configuração Pagamento Bancário").Obrigatorio().SomenteLeitura();
    d.Campo("CODIGOLEIAUTE").Rotulo("Leiaute").Obrigatorio();
    d.Campo("CONVENIOBANCO").Rotulo("Convênio Banco");
    d.Campo("PARAMETROTRANS").Rotulo("Parâmetro de Transmissão");
    d.Campo("CODIGOCOMPROMISSO").Rotulo("Código Compromisso");
    d.Campo("AMBIENTE").Rotulo(" Ambiente").NomesValores("P=Produção;T=Testes");
    d.Campo("MSGPADRAO").Rotulo("Mensagem Padrão");
    d.Campo("TIPOTRANSFERENCIA").Rotulo("Tipo de Transferência").NomesValores("1=DOC e TED;2=Somente TED");
    d.Campo("LIMITEDOC").Dicionario("DICVALOR").Rotulo("Valor Limite Doc");
}

void TnKivDMCFGEMPRESAREM::DataModuleCreate() {
    TnDMClientDataSet::DataModuleCreate();
    for (const char* c : {"PARAMETROTRANS", "CODIGOCOMPROMISSO", "MSGPADRAO"})
        if (TnField* f = nClientDataSet.FindField(QLatin1String(c))) f->CharCaseUpper = true;
    if (TnField* f = nClientDataSet.FindField(QStringLiteral("CODIGOCONTABANC")))
        f->OnChange.Ligar([this](TnField&) { ConfigurarLeiauteNomesValores(); });
}

void TnKivDMCFGEMPRESAREM::ConfigurarCampo(TnField* campo) {
    TnDMClientDataSet::ConfigurarCampo(campo);
    ConfigurarLeiauteNomesValores();
}

void TnKivDMCFGEMPRESAREM::nClientDataSetNewRecord(TnClientDataSet& ds) {
    TnDMClientDataSet::nClientDataSetNewRecord(ds);
    auto q = Nutildb::ExecutarSQL(QStringLiteral("SELECT NEXT VALUE FOR G_CFGEMPRESAREM FROM RDB$DATABASE"));
    ds.FieldByName(QStringLiteral("CODIGOCFGEMPRESAREM")).SetAsInteger(q->Fields(0).AsLargeInt());
}

// The bank is on the account's agency (PESSOACONTABANC -> AGENCIABANC); the company's
// person code is the company's code.
QString TnKivDMCFGEMPRESAREM::BancoDaConta() const {
    const TnField& conta = Campo(QStringLiteral("CODIGOCONTABANC"));
    if (conta.IsNull() || Campo(QStringLiteral("CODIGOESCRIT")).IsNull()) return {};
    auto q = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT A.CODIGOBANCO FROM PESSOACONTABANC C JOIN AGENCIABANC A ON A.CODIGOAGENCIABANC = C.CODIGOAGENCIABANC "
                       "WHERE C.CODIGOPESSOAFIN = :e AND C.CODIGOCONTABANC = :c"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}, {QStringLiteral("c"), conta.AsInteger()}});
    if (q->IsEmpty() || q->Fields(0).IsNull()) return {};
    return QStringLiteral("%1").arg(q->Fields(0).AsInteger(), 3, 10, QLatin1Char('0')).left(3);
}

QStringList TnKivDMCFGEMPRESAREM::ConfigurarLeiauteNomesValores() {
    QStringList lista, itens;
    for (const auto& o : leiautes(BancoDaConta())) {
        lista << QStringLiteral("%1=%2").arg(o.Nome).arg(o.Valor);
        itens << QStringLiteral("%1=%2").arg(o.Valor).arg(o.Nome);  // the combo keeps "value=caption" items
    }
    if (TnField* f = nClientDataSet.FindField(QStringLiteral("CODIGOLEIAUTE"))) {
        f->Definicao.NomesValores = itens.join(u';');
        if (OnEstadoCampo) OnEstadoCampo(*f);
    }
    return lista;
}

void TnKivDMCFGEMPRESAREM::ValidarDado() {
    TnDMClientDataSet::ValidarDado();
    const TnField& conta = Campo(QStringLiteral("CODIGOCONTABANC"));
    auto existe = Nutildb::ExecutarSQL(
        QStringLiteral("SELECT COUNT(*) FROM PESSOACONTABANC WHERE CODIGOPESSOAFIN = :e AND CODIGOCONTABANC = :c"),
        {{QStringLiteral("e"), Campo(QStringLiteral("CODIGOESCRIT")).AsInteger()}, {QStringLiteral("c"), conta.AsInteger()}});
    if (existe->Fields(0).AsInteger() == 0)
        EnField(conta, QStringLiteral("A conta bancária %1 não é uma conta da empresa.").arg(conta.AsInteger()));
    const QString banco = BancoDaConta();
    if (banco.isEmpty()) EnField(conta, QStringLiteral("A conta bancária %1 não possui banco informado.").arg(conta.AsInteger()));
    const auto oferta = leiautes(banco);
    if (oferta.isEmpty()) EnField(conta, QStringLiteral("O banco %1 não possui leiaute de remessa de pagamento.").arg(banco));
    const TnField& codigo = Campo(QStringLiteral("CODIGOLEIAUTE"));
    bool oferecido = false;
    for (const auto& o : oferta) oferecido = oferecido || o.Valor == codigo.AsInteger();
    if (!oferecido) EnField(codigo, QStringLiteral("O leiaute %1 não é oferecido pelo banco %2.").arg(codigo.AsString(), banco));
    const TnField& limite = Campo(QStringLiteral("LIMITEDOC"));
    if (limite.AsMoney().isNegative()) EnField(limite, QStringLiteral("O valor limite do DOC não pode ser negativo."));
}

KIV_REGISTRAR_MODULO(TnKivDMCFGEMPRESAREM)
