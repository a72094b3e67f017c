#pragma once
// Enumerations of the product family with their stored values and texts.
//
// Each enumeration keeps its ordinal (as the code uses it) apart from the value stored in
// the database; the helpers convert both ways and refuse a stored value they do not know.
#include <QString>

// Collection type of a contract (CONTRATOCONFIGURACAO.TIPOCOBRANCA): stored 1 and 2.
enum class TTipoCobranca : int { Carteira = 0, BoletoBancario = 1 };
int ArmazenadoTipoCobranca(TTipoCobranca t);  // 1, 2
TTipoCobranca TipoCobrancaDeArmazenado(int armazenado);
QString TextoTipoCobranca(TTipoCobranca t);  // "Carteira", "Boleto Bancário"

// Negotiation of a property (IMOVEL.NEGOCIACAO): 0 not for rent; 1 and 2 admit rental.
enum class TTipoNegociacao : int { NaoLocacao = 0, Locacao = 1, LocacaoVenda = 2 };
// The stored text of the value ("0", "1", "2").
QString ArmazenadoTipoNegociacao(TTipoNegociacao t);

// Incidence of an event on a side (EVENTO.INQUILINO, EVENTO.PROPRIETARIO; DICACUMULADOR):
// 0 none, 1 adds, -1 deducts.
enum class TAcumulador : int { Nenhum = 0, Soma = 1, Subtrai = -1 };
inline int ArmazenadoAcumulador(TAcumulador a) { return int(a); }

// Contact kinds (PESSOACONTATO.TIPOCONTATO); 7, 8 and 9 are e-mail addresses.
enum class TTipoContato : int { Telefone = 1, Celular = 2, Fax = 3, Email = 7, EmailComercial = 8, EmailCobranca = 9 };
inline int ArmazenadoTipoContato(TTipoContato t) { return int(t); }

// Yes/no columns (DICSIMNAO).
inline QString SimNao(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
