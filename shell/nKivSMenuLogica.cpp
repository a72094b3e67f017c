#include "nKivSMenuLogica.h"

#include "Erro.h"
#include "Relatorios.h"
#include "TnDMClientDataSet.h"
#include "TnDMSQLDataSet.h"

#include <QDate>

namespace nKivSMenu {

namespace {
// Integer of a text, `padrao` when it is not one.
int inteiroOu(const QString& texto, int padrao) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}
QDate lerData(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(formato));
        if (d.isValid()) return d;
    }
    throw kiv::Erro(QStringLiteral("Data de referência inválida: %1.").arg(t));
}
}  // namespace

QString FormatarCodigoEmpresa(int codigo) {
    const QString digitos = QStringLiteral("%1").arg(qAbs(qlonglong(codigo)), 4, 10, QLatin1Char('0'));
    return codigo < 0 ? QStringLiteral("-") + digitos : digitos;
}

TnTextosStatus TextosStatus(const QString& codigoEscrit, const QString& referencia) {
    QString empresa = EmpresaNaoSelecionada;
    QString competencia = CompetenciaNaoDefinida;
    const int codigo = inteiroOu(codigoEscrit, 0);
    auto& sql = kiv::db::nDMSQLDataSet();
    const QVariant existe =
        sql.PegarValorCampo(QStringLiteral("Escritorio"), QStringLiteral("CodigoEscrit"), QStringLiteral("CodigoEscrit = %1").arg(codigo));
    if (!existe.isNull() && !codigoEscrit.trimmed().isEmpty() && codigo != 0) {
        const QVariant nome = sql.PegarValorCampo(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("NOME"),
                                                  QStringLiteral("CODIGOPESSOAFIN = %1").arg(codigo));
        if (!nome.isNull()) empresa = FormatarCodigoEmpresa(codigo) + QStringLiteral(" - ") + nome.toString();
    }
    if (!referencia.trimmed().isEmpty()) {
        const QDate d = lerData(referencia);
        competencia = QStringLiteral("%1/%2").arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.year());
    }
    return {empresa, PrefixoCompetencia + competencia};
}

TnTextosStatus TextosStatus() {
    const auto& dm = nDMDBXDataModel();
    return TextosStatus(dm.ExternalVar(QStringLiteral("pCodigoEscrit")), dm.ExternalVar(QStringLiteral("pReferencia")));
}

QStringList PacotesDoMenu(bool semDevExpress) {
    QStringList l{QStringLiteral("BriskdicVestar.dll"), QStringLiteral("nKivPk.dll"),      QStringLiteral("nKivPkPb.dll"),
                  QStringLiteral("nZraPkPb.dll"),       QStringLiteral("nDuzPkPb.dll"),    QStringLiteral("nDuzPkPbPes.dll"),
                  QStringLiteral("nDuzPkPbEnd.dll"),    QStringLiteral("nPaxPkPb.dll"),    QStringLiteral("nPaxPkPbAge.dll"),
                  QStringLiteral("nWerPkPb.dll"),       QStringLiteral("nHulPkPbHis.dll"), QStringLiteral("nYstPkPb.dll"),
                  QStringLiteral("nWerPkPbMoe.dll"),    QStringLiteral("nBokPkPb.dll"),    QStringLiteral("nMipPkPb.dll")};
    if (!semDevExpress) l << PacoteDevExpress;
    return l;
}

TnAbridorPacotes::Resultado TnAbridorPacotes::AbrirTodos(const Abrir& abrir, const Mostrar& mostrar, const SemDevExpress& semDevExpress) {
    Resultado r;
    if (emAndamento_) {
        r.ignorado = true;
        return r;
    }
    emAndamento_ = true;
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{emAndamento_};
    // The fixed part, then the last library: the configuration is asked only when the
    // list got that far.
    const QStringList fixos = PacotesDoMenu(true);
    QString atual;
    try {
        for (const QString& arquivo : fixos) {
            atual = arquivo;
            abrir(arquivo);
            r.abertos << arquivo;
        }
        if (!semDevExpress()) {
            atual = PacoteDevExpress;
            abrir(PacoteDevExpress);
            r.abertos << PacoteDevExpress;
        }
    } catch (const kiv::Erro& e) {
        r.falhou = atual;
        mostrar(e.mensagem());
    } catch (const std::exception& e) {
        r.falhou = atual;
        mostrar(QString::fromUtf8(e.what()));
    } catch (...) {
        r.falhou = atual;
        mostrar(QStringLiteral("Não foi possível abrir a biblioteca %1.").arg(atual));
    }
    return r;
}

QString ConferirTextoSelecao(const QString& rotulo, bool data, const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    if (data) {
        for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy"})
            if (QDate::fromString(t, QString::fromLatin1(formato)).isValid()) return {};
        return QStringLiteral("%1: \"%2\" não é uma data válida (dd/mm/aaaa).").arg(rotulo, t);
    }
    bool ok = false;
    t.toLongLong(&ok);
    if (!ok) return QStringLiteral("%1: informe um número inteiro (\"%2\" não é).").arg(rotulo, t);
    return {};
}

const std::vector<TnAtalho>& AtalhosToolBar() {
    static const std::vector<TnAtalho> v{
        {QStringLiteral("TnPaxDMAgendaUsuario"), QStringLiteral("Agenda de Compromissos"), false, QStringLiteral("Agenda")},
        {QStringLiteral("TnKivDMCONTRATOINQUILINO"), QStringLiteral("Locações"), true, {}},
        {QStringLiteral("TnKivDPPreviaRecibo"), QStringLiteral("Prévia"), true, {}},
        {QStringLiteral("TnKivDMRECIBO"), QStringLiteral("Recibos"), false, {}},
        {QStringLiteral("TnKivDMLCTOPROGRAMADO"), QStringLiteral("Lançamentos Programados"), true, {}},
        {QStringLiteral("TnKivDMLCTOFIXO"), QStringLiteral("Lançamentos Variáveis"), false, {}},
        {QStringLiteral("TnKivDPBaixasRecibosInquilino"), QStringLiteral("Recebimentos"), true, {}},
        {QStringLiteral("TnKivDPBaixasRecibosProprietario"), QStringLiteral("Pagamentos"), false, {}},
    };
    return v;
}

int LarguraPainelEmpresa(int larguraBarra, const std::vector<int>& larguras, int painel) {
    int outros = 0;
    for (size_t i = 0; i < larguras.size(); ++i)
        if (int(i) != painel) outros += larguras[i];
    // A bar narrower than the other panels leaves panel 2 empty, never negative.
    return qMax(0, larguraBarra - outros - 2);
}

bool ValidarUltSelecao(const TnSelecaoViva* selecao) {
    if (!selecao) return true;
    int codigo = -1;
    if (const auto v = selecao->valorParametro(QStringLiteral("CodigoEscrit"))) codigo = inteiroOu(*v, -1);
    const auto recusar = [&] {
        selecao->limparSelecao();
        return false;
    };
    if (codigo == -1) return recusar();
    auto* lista = dynamic_cast<TnDMClientDataSet*>(Nutilform::CriarDMSilencioso(QStringLiteral("TnDuzDCEmpresa")));
    if (!lista) return recusar();
    // An open list may hold rows read before the company was removed: read it again.
    if (lista->nClientDataSet.Active())
        lista->Refresh();
    else
        lista->Abrir();
    if (!lista->nClientDataSet.Locate(QStringLiteral("CodigoEscrit"), {QVariant(codigo)})) return recusar();
    return true;
}

}  // namespace nKivSMenu
