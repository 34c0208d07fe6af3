// TFonteDeBackup: o que o laço de restauração (TRestaurador::RestauraEntradas)
// pede a um backup aberto, ZIP ou fita: as entradas escolhidas na ordem, a
// restauração de uma delas (na saída da fábrica já dada ao motor), as linhas da
// janela de progresso e a fase das pastas.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Texto.h"
#include "platform/BackupStreams.h"

// Para onde e como as entradas escolhidas são restauradas.
struct TDestinoDaRestauracao {
    WideString destino;  // vazio: o local original
    bool restaurarPastas = true;
    bool restaurarTodos = false;
    bool restaurarACL = false;
};

class TFonteDeBackup {
  public:
    virtual ~TFonteDeBackup() = default;

    // As entradas escolhidas, na ordem em que são restauradas.
    virtual size_t Quantidade() const = 0;
    // Pasta + nome da entrada no backup.
    virtual const WideString& Nome(size_t i) const = 0;
    virtual int64_t Tamanho(size_t i) const = 0;
    virtual uint32_t Crc(size_t i) const = 0;

    // O nome do backup nos textos de falha.
    virtual WideString Origem() const = 0;
    // A linha de mensagem da janela para a entrada (arquivo: o nome no destino) e
    // se a linha do arquivo também é usada.
    virtual WideString MensagemDaEntrada(const WideString& arquivo) const = 0;
    virtual bool UsaLinhaDoArquivo() const = 0;

    // Restaura a entrada i; devolve o tamanho dela. A falha sai como exceção.
    virtual int64_t Restaura(size_t i, const TDestinoDaRestauracao& destino) = 0;
    // O que a última entrada restaurada perdeu (fluxos alternativos, segurança).
    virtual const plataforma::PerdasDoBackup& PerdasDoUltimoArquivo() const = 0;

    // Se o backup tem a fase das pastas (quando elas são restauradas no destino).
    virtual bool TemFaseDasPastas() const = 0;
    // Cria as pastas (restaurando tudo) ou só acerta os atributos delas; devolve
    // quantas falharam e o usuário seguiu.
    virtual int64_t CriaPastas(const TDestinoDaRestauracao& destino, bool& simParaTodos) = 0;
};
