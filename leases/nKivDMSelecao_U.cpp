#include "nKivDMSelecao_U.h"

#include "Acoes.h"
#include "Dialogos.h"
#include "Relatorios.h"

#include <QDate>

namespace {
const QString kCodigoEscrit = QStringLiteral("CodigoEscrit");
const QString kPrimeiroDia = QStringLiteral("DTREFERENCIA_MAIORIGUAL");
const QString kUltimoDia = QStringLiteral("DTREFERENCIA_MENORIGUAL");

// A text that is not a date counts as the zero date (30/12/1899), so it never makes a
// period invalid on its own.
QDate dataOuZero(const QString& texto) {
    const QString t = texto.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return QDate(1899, 12, 30);
}
}  // namespace

TnKivDMSelecao::TnKivDMSelecao() {
    Caption = QStringLiteral("Seleção");
    nSelecao.Adicionar(kCodigoEscrit, TnTipoCampo::Inteiro, ptInput, QStringLiteral("Empresa"));
    nSelecao.Adicionar(kPrimeiroDia, TnTipoCampo::Data, ptInput, QStringLiteral("Período Inicial"));
    nSelecao.Adicionar(kUltimoDia, TnTipoCampo::Data, ptInput, QStringLiteral("Período Final"));
    nSelecao.Adicionar(QStringLiteral("CODIGORECIBO"), TnTipoCampo::Inteiro, ptUnknown);
    nSelecao.Adicionar(QStringLiteral("CODIGOESCRITORIO"), TnTipoCampo::Inteiro, ptUnknown);
    nSelecao.Adicionar(QStringLiteral("CODIGOESCRITORIO_ISNULL"), TnTipoCampo::Inteiro, ptUnknown);
}

const QStringList& TnKivDMSelecao::Temporarios() {
    static const QStringList t{QStringLiteral("CODIGORECIBO"), QStringLiteral("CODIGOEMPREEND"), QStringLiteral("CODIGOESCRITORIO"),
                               QStringLiteral("CODIGOESCRITORIO_ISNULL")};
    return t;
}

void TnKivDMSelecao::RecriarTemporarioAntesDeAtualizarDMDC() {
    for (const QString& nome : Temporarios())
        if (!nSelecao.Contem(nome)) nSelecao.Adicionar(nome, TnTipoCampo::Inteiro, ptUnknown);
    const QString empresa = nSelecao.Valor(kCodigoEscrit);
    nSelecao.Definir(QStringLiteral("CodigoEscritorio"), empresa);
    nSelecao.Definir(QStringLiteral("CodigoEscritorio_Isnull"), empresa);
}

void TnKivDMSelecao::DeletarTemporariosSelecao() {
    for (const QString& nome : Temporarios())
        if (nSelecao.Contem(nome)) nSelecao.Remover(nome);
}

QStringList TnKivDMSelecao::RemoverCamposSelecaoTemporarios(const QStringList& campos) {
    QStringList r;
    for (const QString& c : campos)
        if (!Temporarios().contains(c, Qt::CaseInsensitive)) r << c;
    return r;
}

bool TnKivDMSelecao::Atualizar(TnDialogoSelecao& dlg, const QStringList& campos) {
    RecriarTemporarioAntesDeAtualizarDMDC();
    QStringList lista = campos;
    for (const QString& c : campos) {
        if (c.trimmed().toUpper() == QLatin1String("CODIGOESCRIT")) {
            lista << QStringLiteral("CODIGOESCRITORIO") << QStringLiteral("CODIGOESCRITORIO_ISNULL");
            break;
        }
    }
    ultimosCampos_ = lista;
    return TnDMSelecao::Atualizar(dlg, lista);
}

void TnKivDMSelecao::FormCloseQuery(TnDialogoSelecao& dlg, bool& podeFechar) {
    TnDMSelecao::FormCloseQuery(dlg, podeFechar);
    if (!podeFechar) return;
    if (!dlg.Confirmado()) {
        // Given up: the temporaries the dialog removed come back with the company mirrors.
        if (!nSelecao.Contem(QStringLiteral("CodigoEscritorio"))) RecriarTemporarioAntesDeAtualizarDMDC();
        return;
    }
    const QString inicio = dlg.Texto(kPrimeiroDia);
    const QString fim = dlg.Texto(kUltimoDia);
    if (inicio.trimmed().isEmpty() || fim.trimmed().isEmpty()) {
        // An incomplete period is no period.
        dlg.SetTexto(kPrimeiroDia, QString());
        dlg.SetTexto(kUltimoDia, QString());
        return;
    }
    if (dataOuZero(fim) < dataOuZero(inicio)) {
        if (dlg.campos.contains(kPrimeiroDia, Qt::CaseInsensitive)) dlg.foco = kPrimeiroDia;
        throw EnFieldErro(kPrimeiroDia, nHulSPeriodoSelecaoInvalido);
    }
}

bool TnKivDMSelecao::ShowSelecionar(const QStringList& campos) {
    DeletarTemporariosSelecao();
    return TnDMSelecao::ShowSelecionar(RemoverCamposSelecaoTemporarios(campos));
}

void TnKivDMSelecao::DepoisConfirmacao(TnDialogoSelecao& dlg) {
    TnDMSelecao::DepoisConfirmacao(dlg);
    auto& vars = nDMDBXDataModel();
    for (const TnParamSelecao& p : nSelecao.GetParams()) {
        vars.SetExternalVar(QStringLiteral("g") + p.nome, p.valor);
        vars.SetExternalVar(QStringLiteral("p") + p.nome, p.valor);
        vars.SetExternalVar(QStringLiteral("p") + p.nome + QStringLiteral("_Pad"), p.valor);
        vars.SetExternalVar(QStringLiteral("g") + p.nome + QStringLiteral("Ativa"), p.valor);
    }
    vars.SetExternalVar(QStringLiteral("pREFERENCIA"), vars.ExternalVar(QStringLiteral("pDTREFERENCIA_MAIORIGUAL")));
    // The main form, when there is one, shows the new company and competence.
    Nutilform::ConfigurarVisualMenuPrincipal();
}

void TnKivDMSelecao::CarregarExternalVal(TnDialogoSelecao& dlg) {
    TnDMSelecao::CarregarExternalVal(dlg);
    const QString texto = dlg.Texto(kCodigoEscrit).trimmed();
    if (texto.isEmpty()) return;
    bool ok = false;
    int codigo = texto.toInt(&ok);
    if (!ok) codigo = 0;
    // Name, street and district of the company's person (the first address returned).
    auto q =
        Nutildb::ExecutarSQL(QStringLiteral("SELECT P.NOME AS NOMEEMPRESA, L.NOMELOGRADORO AS LOGRADEMPRE, B.NOMEBAIRRO AS BAIRROEMPRE "
                                            "FROM ESCRITORIO E "
                                            "JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = E.CODIGOESCRIT "
                                            "LEFT JOIN PESSOAENDERECO PE ON PE.CODIGOPESSOAFIN = P.CODIGOPESSOAFIN "
                                            "LEFT JOIN ENDERECO EN ON EN.CODIGOENDERECO = PE.CODIGOENDERECO "
                                            "LEFT JOIN LOGRADORO L ON L.CODIGOLOGRADORO = EN.CODIGOLOGRADORO "
                                            "LEFT JOIN BAIRRO B ON B.CODIGOBAIRRO = EN.CODIGOBAIRRO "
                                            "WHERE E.CODIGOESCRIT = :pCodigoEscrit"),
                             {{QStringLiteral("pCodigoEscrit"), codigo}});
    if (q->IsEmpty()) return;
    for (const char* coluna : {"NOMEEMPRESA", "LOGRADEMPRE", "BAIRROEMPRE"}) {
        const QString nome = QString::fromLatin1(coluna);
        Nutildb::FExternalVar().Definir(QStringLiteral("p") + nome + QStringLiteral("_Pad"), q->FieldByName(nome).AsString());
    }
}

KIV_REGISTRAR_MODULO(TnKivDMSelecao)

namespace {
struct Instalacao {
    Instalacao() { Ndmselecao_u::FnDMSelecaoClass().Definir(nModKiv, TnKivDMSelecao::NomeClasse()); }
} instalacao;
}  // namespace
