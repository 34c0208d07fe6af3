// Erros: a família de exceções do programa, com raiz em WideException.
//
// Quem trata distingue os erros pela classe (a mais específica primeiro) e monta
// o próprio texto para o usuário; a mensagem da exceção muitas vezes é só um nome
// de arquivo ou um detalhe técnico. CreateCopy leva uma exceção capturada numa
// thread de trabalho para a thread que a espera; a cópia pode perder a subclasse
// (ver cada classe).
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "base/Texto.h"

class WideException : public std::exception {
  public:
    explicit WideException(WideString _msg);
    const char* what() const noexcept override { return pMsgUtf8.c_str(); }
    const WideString& Message() const { return pMsg; }
    // Nova exceção, da classe que a tabela de cópia dá, com a mesma mensagem.
    virtual std::exception_ptr CreateCopy() const;

    WideString pMsg;

  private:
    std::string pMsgUtf8;
};

// Declara uma classe com construtor de uma mensagem e a cópia da própria classe.
#define KAP_EXCECAO_COM_COPIA(Classe, Pai)                       \
    class Classe : public Pai {                                  \
      public:                                                    \
        explicit Classe(WideString msg) : Pai(std::move(msg)) {} \
        std::exception_ptr CreateCopy() const override {         \
            return std::make_exception_ptr(Classe(pMsg));        \
        }                                                        \
    }

class EUserCancel : public WideException {
  public:
    EUserCancel() : WideException(WideString()) {}
    std::exception_ptr CreateCopy() const override {
        return std::make_exception_ptr(EUserCancel());
    }
};

// Cancelar na confirmação de sobrescrita. A cópia é um EUserCancel simples.
class EUserCancelSobrescricaoDeArquivo : public EUserCancel {};

class EFind : public WideException {
  public:
    explicit EFind(WideString searchRoutine) : WideException(std::move(searchRoutine)) {}
    const WideString& SearchRoutine() const { return pMsg; }
    std::exception_ptr CreateCopy() const override { return std::make_exception_ptr(EFind(pMsg)); }
};

class EFile : public WideException {
  public:
    explicit EFile(WideString fileName) : WideException(std::move(fileName)) {}
    const WideString& FileName() const { return pMsg; }
    std::exception_ptr CreateCopy() const override { return std::make_exception_ptr(EFile(pMsg)); }
};

// Apesar do nome: o arquivo, pasta ou caminho de rede NÃO existe.
KAP_EXCECAO_COM_COPIA(EFileExists, EFile);
KAP_EXCECAO_COM_COPIA(EFileCreate, EFile);
KAP_EXCECAO_COM_COPIA(EFileOpen, EFile);
KAP_EXCECAO_COM_COPIA(EFileWrite, EFile);
KAP_EXCECAO_COM_COPIA(EFileRead, EFile);
KAP_EXCECAO_COM_COPIA(EFileAccessDenied, EFile);
KAP_EXCECAO_COM_COPIA(EDiskFull, EFile);
// O sistema de arquivos do destino não guarda arquivos esparsos (FAT): os buracos do
// arquivo (o nome) ocupariam espaço de verdade. O backup não está danificado.
KAP_EXCECAO_COM_COPIA(EDestinoSemEsparsos, EFileWrite);
KAP_EXCECAO_COM_COPIA(EAlreadyExists, EFile);
KAP_EXCECAO_COM_COPIA(EFileNameTooLong, EFile);
KAP_EXCECAO_COM_COPIA(EACLError, EFile);
KAP_EXCECAO_COM_COPIA(ECMDMuitoLonga, WideException);
KAP_EXCECAO_COM_COPIA(EWindowsNotSuportVSS, WideException);
// A saída escolhida não aceita esta entrada (a mensagem diz por quê); o backup não
// está danificado.
KAP_EXCECAO_COM_COPIA(ESaidaRecusada, WideException);

// Caminho fora das regras; a cópia é um WideException.
class EPathError : public WideException {
  public:
    explicit EPathError(WideString msg) : WideException(std::move(msg)) {}
};

KAP_EXCECAO_COM_COPIA(EDCL, WideException);
KAP_EXCECAO_COM_COPIA(EDCLExplode, EDCL);  // não é backup deste produto, ou está danificado
KAP_EXCECAO_COM_COPIA(EDCLEOD, EDCL);      // o arquivo acabou antes da hora
KAP_EXCECAO_COM_COPIA(EDCLCRC, EDCL);
KAP_EXCECAO_COM_COPIA(EDCLPassword, EDCL);
KAP_EXCECAO_COM_COPIA(EDCLSize, EDCL);

// Erros de fita: pError guarda o código Windows (0 quando não há). Cópias: WideException.
class EKAPTape : public WideException {
  public:
    EKAPTape(WideString msg, uint32_t error) : WideException(std::move(msg)), pError(error) {}
    uint32_t pError;
};

class EKAPInvalidTape : public EKAPTape {
  public:
    explicit EKAPInvalidTape(uint32_t error);
};

class EKAPInvalidTapeBlockSize : public EKAPTape {
  public:
    explicit EKAPInvalidTapeBlockSize(uint32_t error);
};

class EKAPWriteTape : public EKAPTape {
  public:
    EKAPWriteTape(const WideString& msg, uint32_t error);
};

class EKAPReadTape : public EKAPTape {
  public:
    EKAPReadTape(const WideString& msg, uint32_t error);
};

#define KAP_EXCECAO_FITA_SEM_CODIGO(Classe)                              \
    class Classe : public EKAPTape {                                     \
      public:                                                            \
        explicit Classe(WideString msg) : EKAPTape(std::move(msg), 0) {} \
    }

KAP_EXCECAO_FITA_SEM_CODIGO(EKAPTapeLastBlock);
KAP_EXCECAO_FITA_SEM_CODIGO(EKAPTapeLabel);
KAP_EXCECAO_FITA_SEM_CODIGO(EVerificacaoBackupFita);

class EKAPInvalidMediaPool : public EKAPTape {
  public:
    EKAPInvalidMediaPool(const WideString& nameMediaPool, const WideString& nameMediaPoolLido);
};

class ERobot : public WideException {
  public:
    ERobot() : WideException(WideString()) {}
    explicit ERobot(WideString msg) : WideException(std::move(msg)) {}
};

class ERobotInsertTape : public ERobot {};

class EBVException : public WideException {
  public:
    explicit EBVException(WideString msg) : WideException(std::move(msg)) {}
};

class EBVNewerVersion : public EBVException {
  public:
    EBVNewerVersion();
};

// " Erro #" + código + " - " + texto do sistema; vazio para 0.
WideString TextoErroWindows(uint32_t codigo);

// Lança a exceção que representa o código, com o nome do arquivo como mensagem.
[[noreturn]] void GeraExcecaoArquivo(uint32_t codigo, const WideString& fileName);
// O texto de EPathError para um caminho abaixo do destino que passa por um link
// simbólico (a conferência das pastas e o código kPassaPorLink da plataforma).
WideString MensagemPassaPorLink(const WideString& caminho);
