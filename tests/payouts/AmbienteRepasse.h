#pragma once
#include "SqlLocacao.h"
#include <map>
// The office of tests/realestate (company 1, property 77 of owner 10, contract 100 of tenant
// 500, the integration configuration with the bank account 1 and its ledger account 1111)
// with the March owner title 1360.00 settled by the real writer on 15/04/2026, and helpers
// that add owner titles settled on a date, owners, split rows and the integration start date.
// The payout modules are driven as the user drives them: parameters typed, run, marks, save.
#include "EscritorioTeste.h"

#include "Configuracao.h"
#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "GerarRecibo.h"
#include "ServicoBaixaRecibo.h"
#include "ServicoCalcularRecibo.h"
#include "TnDMPowerParam.h"
#include "TnDM.h"

#include <QTemporaryDir>
#include <memory>

namespace teste {

class AmbienteRepasse : public ::testing::Test {
public:
    void SetUp() override {
        qputenv("KIV_CONFIG", pasta_.filePath(QStringLiteral("nKiv.ini")).toLocal8Bit());
        dialogos = std::make_shared<TnDialogosRoteirizados>();
        DefinirDialogos(dialogos);
        Nutilconfig::nConfig().DefinirModoTeste(true);
        MontarEscritorio(con());
        Sql(con(), QStringLiteral(R"(
INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO, REF) VALUES (1, 78, 1, 'Casa 78');
INSERT INTO IMOVEL (CODIGOESCRIT, CODIGOIMOVEL, NEGOCIACAO, REF) VALUES (1, 79, 1, 'Casa 79');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES (10, 5, 1, '5555');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES (10, 7, 1, '7777');
INSERT INTO PESSOACONTABANC (CODIGOPESSOAFIN, CODIGOCONTABANC, CODIGOAGENCIABANC, NRCONTABANC) VALUES (20, 9, 1, '9999');
INSERT INTO PESSOAGRUPO (CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS, CODIGOCONTA) VALUES (20, 1, '0', 2101)
)"));
        Sql(con(), QStringLiteral("UPDATE IMOVELPESSOA SET TIPOREPASSE = 1 WHERE CODIGOIMOVEL = 77"));
        // March: the tenant pays, the owner title (1360.00) is settled on 15/04/2026.
        TnKivDPGerarRecibo g(false, con());
        g.CodigoEscrit = 1;
        g.Competencia = D(1, 3, 2026);
        g.GerarRecibo();
        g.GravarRecibo({g.Recibos()[0].get()});
        recibo_ = g.Recibos()[0]->codigoRecibo;
        Baixar(TTipoPessoa::Inquilino, 500, D(10, 3, 2026));
        tituloDono_ = Baixar(TTipoPessoa::Proprietario, 10, D(15, 4, 2026));
    }
    void TearDown() override {
        TnRegistro::Atual().FecharTodos();
        DefinirDialogos(nullptr);
    }
    kiv::db::TnDMConexao& con() { return banco_.con(); }

    int Baixar(TTipoPessoa lado, int pessoa, QDate data) {
        TServicoBaixaRecibo s(con());
        TRecibo r = s.CarregarRecibo(1, recibo_, lado, pessoa);
        TServicoCalcularRecibo().CalcularRecibo(r, data, kiv::Money());
        kiv::db::EscopoTransacao tr(con());
        s.BaixarRecibo(r, int(lado));
        tr.Confirmar();
        return s.UltimoTitulo();
    }

    // An owner title of `valor` (of the owner's link to the property, with its payout type),
    // settled on `data` (no settlement with an invalid date: an open title).
    int TituloDono(int codigo, int dono, int imovel, const char* valor, QDate data = D(15, 4, 2026)) {
        Sql(con(), QStringLiteral("INSERT INTO TITULOS (CODIGOESCRIT, CODIGOTITULO, CODIGOPESSOAFIN, VLR, OPERACAO, SITUACAO, DTVENCTO) "
                                  "VALUES (1, %1, %2, %3, -1, %4, '2026-04-15')")
                       .arg(codigo)
                       .arg(dono)
                       .arg(QString::fromLatin1(valor))
                       .arg(data.isValid() ? 1 : 0));
        Sql(con(), QStringLiteral("INSERT INTO RECIBOTITULOS (CODIGOESCRIT, CODIGORECIBO, CODIGOTITULO, CODIGOIMOVEL, CODIGOPESSOAFIN, "
                                  "TIPOPESSOA) VALUES (1, %1, %2, %3, %4, 1)")
                       .arg(recibo_)
                       .arg(codigo)
                       .arg(imovel)
                       .arg(dono));
        if (data.isValid()) Baixa(codigo, 1, valor, data);
        return codigo;
    }
    // A settlement of a title written as another writer would; its code comes from where the
    // title writer takes it (several workstations never repeat one), and is answered. `ordem` is
    // the settlement's place among the title's settlements, as the tests speak of it.
    int Baixa(int titulo, int ordem, const char* valor, QDate data) {
        Q_UNUSED(ordem);
        const int codigo = LocacaoSql::ProximoCodigo(con(), QStringLiteral("TITULOSBAIXA"), QStringLiteral("CODIGOTITULOBAIXA"),
                                                     QStringLiteral("CODIGOESCRIT = 1 AND CODIGOTITULO = :t"), {{"t", titulo}});
        Sql(con(), QStringLiteral("INSERT INTO TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA, VLRNOMINAL, VLRPAGO, "
                                  "DTPAGAMENTO, DTLANCAMENTO, CODIGOUSUARIO) VALUES (1, %1, %2, %3, %3, '%4', '%4', 0)")
                       .arg(titulo)
                       .arg(codigo)
                       .arg(QString::fromLatin1(valor), data.toString(Qt::ISODate)));
        return codigo;
    }
    // Rows "a|b|…" whose first column is a settlement code, with that code replaced by the
    // settlement's place among the title's (1, 2, …), in the order given.
    static QStringList ComOrdem(QStringList linhas, int colunaTitulo = -1) {
        std::map<QString, int> contagem;
        for (QString& l : linhas) {
            QStringList c = l.split(u'|');
            const QString chave = colunaTitulo >= 0 ? c.value(colunaTitulo) : QString();
            c[colunaTitulo >= 0 ? colunaTitulo + 1 : 0] = QString::number(++contagem[chave]);
            l = c.join(u'|');
        }
        return linhas;
    }
    void Dono(int dono, int imovel, int tipo) {
        Sql(con(), QStringLiteral("INSERT INTO IMOVELPESSOA (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, TIPOVINCULO, RESPONSAVEL, BAIXA, "
                                  "PORCENTAGEM, TIPOREPASSE) VALUES (1, %1, %2, 1, '1', '0', 100, %3)")
                       .arg(imovel)
                       .arg(dono)
                       .arg(tipo));
    }
    void Rateio(int dono, int imovel, int conta, const char* porcentagem) {
        Sql(con(), QStringLiteral("INSERT INTO IMOVELPESSOAREPASSE (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, CODIGOCONTABANC, "
                                  "PORCENTAGEM) VALUES (1, %1, %2, %3, %4)")
                       .arg(imovel)
                       .arg(dono)
                       .arg(conta)
                       .arg(QString::fromLatin1(porcentagem)));
    }
    void InicioIntegracao(QDate d) {
        Sql(con(),
            QStringLiteral("INSERT INTO YSTCFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILYST) VALUES (1, '%1')").arg(d.toString(Qt::ISODate)));
    }
    // The amounts of the grid's rows, in grid order.
    static QStringList Valores(TnClientDataSet& ds, const QString& campo) {
        QStringList r;
        auto c = ds.CloneCDS();
        for (c->First(); !c->Eof(); c->Next()) r << c->FieldByName(campo).AsMoney().toString(2);
        return r;
    }
    // Marks the rows (0-based) of the grid, as Enter on each would.
    template <class DP>
    static void Marcar(DP* dp, std::initializer_list<int> linhas) {
        for (int l : linhas) {
            dp->nClientDataSet.SetRecNo(l + 1);
            dp->Tecla(VK_RETURN);
        }
    }
    QStringList Erros() const {
        QStringList r;
        for (const auto& d : dialogos->Registros()) r << d.texto;
        return r;
    }

    QTemporaryDir pasta_;
    kiv::teste::BancoTeste banco_;
    std::shared_ptr<TnDialogosRoteirizados> dialogos;
    int recibo_ = 0, tituloDono_ = 0;
};

}  // namespace teste
