#include "Cnab400.h"

namespace kiv::banco {

TRegistro Header400Retorno(QList<TCampo> proprios)
{
    QList<TCampo> c = {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "2"), A("literal", 3, 9, "RETORNO"),
                       N("servico", 10, 11), A("literal_servico", 12, 26), A("empresa", 27, 76),
                       N("banco", 77, 79), A("nome_banco", 80, 94), N("data_geracao", 95, 100)};
    c += proprios;
    c += N("sequencial", 395, 400);
    return Registro("Header", 400, c);
}

TRegistro Header400Remessa(const char *nomeBanco, QList<TCampo> proprios)
{
    QList<TCampo> c = {A("#tipo", 1, 1, "0"), A("#operacao", 2, 2, "1"), A("literal", 3, 9, "REMESSA"),
                       N("servico", 10, 11, "01"), A("literal_servico", 12, 26)};
    QList<TCampo> meio, fim;
    for (const TCampo &p : proprios)
        (p.inicio < 77 ? meio : fim) << p;
    c += meio;
    c += {A("nome_empresa", 47, 76), N("banco", 77, 79), A("nome_banco", 80, 94, nomeBanco), N("data_geracao", 95, 100)};
    c += fim;
    c += N("sequencial", 395, 400);
    return Registro("Header", 400, c);
}

TRegistro Trailer400()
{
    return Registro("Trailer", 400, {A("#tipo", 1, 1, "9"), N("sequencial", 395, 400)});
}

int TipoInscricao400(const TPessoa &p) { return p.TipoInscricao == tiPessoaFisica ? 1 : 2; }

QString EnderecoCompleto(const TEndereco &e)
{
    QString rua = e.Rua.trimmed();
    if (!e.Numero.trimmed().isEmpty())
        rua += QStringLiteral(", ") + e.Numero.trimmed();
    if (!e.Complemento.trimmed().isEmpty())
        rua += QLatin1Char(' ') + e.Complemento.trimmed();
    return rua;
}

} // namespace kiv::banco
