#pragma once
// "Excluir Boletos": lists the slips of the company's rent receipts in a competence range
// (only contracts with nothing issued after the range), lets the user mark the latest ones
// of each property, and deletes the marked slips in one transaction: the receipts are
// unlinked and the slip rows deleted together, or nothing is. A slip whose receipt has a
// settled tenant title is refused.

#include "TnDMPowerParam.h"

#include <QDate>

class TnKivDPExclusaoBoleto : public TnDMPowerParamTab {
    KIV_CLASSE(TnKivDPExclusaoBoleto)
public:
    static void GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host);

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormPowerParam& form) override;
    void DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) override;
    void ValidarDado() override;
    void Executar() override;
    void nDBGridKeyDown(int tecla, int shift) override;
    void nDBGridDrawColumnCell(int linha, const TnColunaGrade& coluna, TnEstiloCelulaGrade& estilo) override;
    void actGravarExecute() override;

    static inline const QString kAnteriores = QStringLiteral("Há boleto(s) de competência(s) anterior(es) selecionado(s). Verifique!.");
    static inline const QString kPosteriores =
        QStringLiteral("Há boleto(s) de competência(s) posterior(es) não selecionado(s). Verifique!.");
    static inline const QString kPergunta =
        QStringLiteral("Deseja realmente excluir esses boletos? Se ja enviou para o Inquilino e gerar novamente deverá trocar o boleto!");
    static inline const QString kBotaoTodos = QStringLiteral("Excluir todos os boletos.");

    int FCodigoEscrit = 0;
    QDate FCompetInicial, FCompetFinal;
    TnToolButton* FBtnSelTodos = nullptr;

private:
    QString filtros(const char* boleto, const char* imovel, const char* pessoa, const char* cfg, kiv::db::Parametros& p) const;
    void carregarBoletos();
    void actTodosBoletos();
};
