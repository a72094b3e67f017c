#include "nKivBaixasReciboComum.h"

void TnKivDMBaixasRecibo::DeclararVisao(TnDeclaracaoTabela& d, const QString& visao, const QString& caption, const QString& cadCons) {
    d.DefAdic.Ordem = QStringLiteral("CODIGOESCRIT,CODIGORECIBO,CODIGOTITULO,CODIGOTITULOBAIXA,DTPAGAMENTO");
    d.DefAdic.VerificaSelecao = PegarVerificaSelecao();
    d.DefAdic.MasterVerificaSelecao = QStringLiteral("RECIBO;CODIGOESCRIT;CODIGORECIBO");
    d.DefAdic.Menus = {{.Caption = caption,
                        .Category = QStringLiteral("01 Cadastros\\Consultas"),
                        .Index = 10,
                        .Modulo = QStringLiteral("nKiv"),
                        .CriarMenu = false,
                        .ControlaDireito = false}};
    d.CommandText =
        QStringLiteral(
            "SELECT t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA, t_t.DTPAGAMENTO, t_t.CODIGOPESSOAFIN, "
            "t_t.VLRBONIFICADO, t_t.VLRALUGUEL, t_t.VLRMULTAJURO, t_t.VLRBONIFICAO, t_t.VLRDESCONTO, t_t.VLRPAGO, t_t.SITUACAO FROM %1 t_t "
            "ORDER BY t_t.CODIGOESCRIT, t_t.CODIGORECIBO, t_t.CODIGOTITULO, t_t.CODIGOTITULOBAIXA, t_t.DTPAGAMENTO")
            .arg(visao);
    d.Caption = caption;
    d.TipoForm = ntfCadGrid;
    d.CadCons = cadCons;
    d.PodeAlterarChave = false;
    d.Campo("CODIGOESCRIT").Dicionario("CODIGOESCRIT");
    d.Campo("CODIGORECIBO").Dicionario("CODIGORECIBO").Visivel(false);
    d.Campo("CODIGOTITULO").Dicionario("CODIGOTITULO");
    d.Campo("CODIGOTITULOBAIXA").Dicionario("CODIGOTITULOBAIXA").Rotulo("Baixa");
    d.Campo("DTPAGAMENTO").Dicionario("DICDATA").Rotulo("Data Pagamento");
    d.Campo("CODIGOPESSOAFIN").Dicionario("CODIGOPESSOAFIN").LinkKeyFields("CODIGOPESSOAFIN");
    d.Campo("VLRBONIFICADO").Dicionario("DICVALOR").Rotulo("Bonificado");
    d.Campo("VLRALUGUEL").Dicionario("DICVALOR").Rotulo("Aluguel");
    d.Campo("VLRMULTAJURO").Dicionario("DICVALOR").Rotulo("Multa/Juro");
    d.Campo("VLRBONIFICAO").Dicionario("DICVALOR").Rotulo("Bonificação");
    d.Campo("VLRDESCONTO").Dicionario("DICVALOR").Rotulo("Desconto");
    d.Campo("VLRPAGO").Dicionario("DICVALOR").Rotulo("Pago");
    d.Campo("SITUACAO").Dicionario("SITUACAO").Rotulo("Situação");
}

void TnKivDMBaixasRecibo::ConfigurarTabela() {
    TnDMClientDataSet::ConfigurarTabela();
    for (const char* c : {"CODIGOESCRIT", "CODIGORECIBO", "CODIGOTITULO", "CODIGOTITULOBAIXA"})
        EdRequiredField(QString::fromLatin1(c), true);
}

// The tab only shows what the settlements wrote: no insert, delete, refresh, search, print,
// filter, post or edit.
void TnKivDMBaixasRecibo::DepoisConfigurar(TnFormulario& form) {
    TnDMClientDataSet::DepoisConfigurar(form);
    nClientDataSet.LogChanges = false;
    ConfigurarActionForm(
        {nActFInserir, nActFExcluir, nActFAtualizar, nActFConsultar, nActFImprimir, nActFFiltrar, nActFGravar, nActFEditar}, false);
}
