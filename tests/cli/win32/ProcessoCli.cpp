// O programa como processo no Windows: CreateProcessW com a entrada em NUL e as
// saídas nos arquivos da pasta do teste. Sem pseudoterminal e sem sinais (os testes
// que os pedem pulam no Windows).
#include <windows.h>

#include <cstdlib>
#include <stdexcept>

#include "PastaTemporaria.h"
#include "ProcessoCli.h"

namespace {

using std::chrono::milliseconds;

std::wstring Largo(const std::string& utf8) {
    return CaminhoUtf8(utf8).wstring();
}

// Um argumento com as aspas e barras da linha de comando do Windows (o inverso de
// CommandLineToArgvW).
std::wstring ComAspas(const std::wstring& arg) {
    // Backslashes alone need no quotes. An empty argument does, or it would vanish from the
    // command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return arg;
    }
    std::wstring r = L"\"";
    for (size_t i = 0;; ++i) {
        size_t barras = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++barras;
        }
        if (i == arg.size()) {
            r.append(barras * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            // Twice the backslashes plus one that escapes the quote itself: \" in the argument
            // becomes \\\" on the line.
            r.append(barras * 2 + 1, L'\\');
        } else {
            r.append(barras, L'\\');
        }
        r.push_back(arg[i]);
    }
    return r + L"\"";
}

// O ambiente deste processo com as variáveis dadas trocadas, no bloco que o
// CreateProcessW recebe (nomes sem distinção de maiúsculas).
std::wstring BlocoDeAmbiente(const std::map<std::string, std::string>& mais) {
    std::wstring bloco;
    wchar_t* atual = GetEnvironmentStringsW();
    for (const wchar_t* e = atual; e && *e; e += wcslen(e) + 1) {
        const std::wstring v = e;
        // The search starts at position 1 because Windows keeps variables whose name begins with
        // '=', such as "=C:=C:\pasta"; the name there is "=C:".
        const std::wstring nome = v.substr(0, v.find(L'=', 1));
        bool trocada = false;
        for (const auto& [n, valor] : mais) {
            trocada = trocada || _wcsicmp(Largo(n).c_str(), nome.c_str()) == 0;
        }
        if (!trocada) {
            bloco += v;
            bloco.push_back(L'\0');
        }
    }
    FreeEnvironmentStringsW(atual);
    for (const auto& [nome, valor] : mais) {
        bloco += Largo(nome) + L"=" + Largo(valor);
        bloco.push_back(L'\0');
    }
    // Each variable ends in a zero, and one more zero closes the block.
    bloco.push_back(L'\0');
    return bloco;
}

// The TRUE in the security attributes lets the child inherit the handle. Full sharing lets others
// open or delete the file while the child holds it. Writing starts from an empty file, while
// reading requires an existing one. On failure the result is INVALID_HANDLE_VALUE, which the
// constructor tests before closing.
HANDLE Herdavel(const std::wstring& caminho, bool escrita) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return CreateFileW(caminho.c_str(), escrita ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa,
                       escrita ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

TProcessoCli::TProcessoCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                           const TOpcoesProcessoCli& opcoes)
    : pSaida(pasta / "cli.out"), pErros(pasta / "cli.err") {
    if (opcoes.terminal) {
        throw std::runtime_error("sem pseudoterminal no Windows");
    }
    const char* bin = std::getenv("KAP_BIN");
    std::filesystem::path programa = CaminhoUtf8(opcoes.programa);
    if (!programa.is_absolute()) {
        programa = CaminhoUtf8(bin ? bin : ".") / programa;
    }
    if (programa.extension() != ".exe") {
        // Appended, not swapped in: "a.b" becomes "a.b.exe".
        programa += ".exe";
    }
    // The first item of the line is what the program receives as its own name; the arguments
    // follow it.
    std::wstring linha = ComAspas(programa.wstring());
    for (const auto& a : args) {
        linha += L" " + ComAspas(Largo(a));
    }
    std::wstring arquivoDeEntrada = L"NUL";
    if (opcoes.entrada) {
        GravaArquivoInteiro(pasta / "cli.in", *opcoes.entrada);
        arquivoDeEntrada = (pasta / "cli.in").wstring();
    }
    const HANDLE entrada = Herdavel(arquivoDeEntrada, false);
    HANDLE saida = Herdavel(pSaida.wstring(), true);
    HANDLE erros = Herdavel(pErros.wstring(), true);
    // Um pipe sem leitor: a ponta de leitura fecha antes de o programa começar, e
    // toda escrita falha (ERROR_NO_DATA).
    if (opcoes.saidaNumPipeFechado || opcoes.errosNumPipeFechado) {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE leitura = nullptr, escrita = nullptr;
        if (!CreatePipe(&leitura, &escrita, &sa, 0)) {
            throw std::runtime_error("sem pipe");
        }
        CloseHandle(leitura);
        // The loop goes over pointers so that the replaced handle lands in saida or erros itself.
        // Each stream gets its own duplicate, so the loop that closes them later closes no handle
        // twice. The output files were already created above, and Espera can read them as empty.
        for (HANDLE* h : {&saida, &erros}) {
            if (h == &saida ? opcoes.saidaNumPipeFechado : opcoes.errosNumPipeFechado) {
                CloseHandle(*h);
                DuplicateHandle(GetCurrentProcess(), escrita, GetCurrentProcess(), h, 0, TRUE,
                                DUPLICATE_SAME_ACCESS);
            }
        }
        CloseHandle(escrita);
    }
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = entrada;
    si.hStdOutput = saida;
    si.hStdError = erros;
    std::wstring ambiente = BlocoDeAmbiente(opcoes.ambiente);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to the command line, hence the modifiable linha.data(). The Unicode
    // flag must match the wide environment block, and TRUE is what makes the handles pass to the
    // child.
    const BOOL ok = CreateProcessW(programa.wstring().c_str(), linha.data(), nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, ambiente.data(),
                                   nullptr, &si, &pi);
    // The child has its own copies by now. Closing comes before the check of ok so that a failed
    // start frees them too.
    for (HANDLE h : {entrada, saida, erros}) {
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        }
    }
    if (!ok) {
        throw std::runtime_error("não foi possível rodar " + TextoUtf8(programa));
    }
    CloseHandle(pi.hThread);
    // The process handle is kept for waiting and for reading the exit code; it stays valid after
    // the process ends, until the destructor closes it.
    pProcesso = pi.hProcess;
    pPid = static_cast<pid_t>(pi.dwProcessId);
}

TProcessoCli::~TProcessoCli() {
    if (!Terminou()) {
        TerminateProcess(pProcesso, 137);
        // TerminateProcess only asks for the end and returns, so the wait makes sure the process
        // is gone.
        WaitForSingleObject(pProcesso, INFINITE);
    }
    CloseHandle(pProcesso);
}

void TProcessoCli::LeTerminal() {}

bool TProcessoCli::Terminou() {
    // A wait of 0 only asks about the state. The exit code is read once, when the end is first
    // seen.
    if (!pTerminou && WaitForSingleObject(pProcesso, 0) == WAIT_OBJECT_0) {
        DWORD codigo = 0;
        GetExitCodeProcess(pProcesso, &codigo);
        pStatus = static_cast<int>(codigo);
        pTerminou = true;
    }
    return pTerminou;
}

bool TProcessoCli::EsperaQue(const std::function<bool()>& condicao, milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    for (;;) {
        if (condicao()) {
            return true;
        }
        if (Terminou()) {
            // The condition may have become true between the test above and the end, so it gets a
            // last look.
            return condicao();
        }
        const auto falta =
            std::chrono::duration_cast<milliseconds>(fim - std::chrono::steady_clock::now())
                .count();
        // Must come before the cast below: a negative number turned into a DWORD would be a huge
        // wait, and -1 would be INFINITE.
        if (falta <= 0) {
            return false;
        }
        // Waiting on the process instead of sleeping returns as soon as it ends. The wait is at
        // most 5 ms, so that the condition is tested again: with 200 ms left it waits 5, with 3
        // left it waits 3. Writing out the template argument also keeps a min macro from windows.h
        // from taking the call.
        WaitForSingleObject(pProcesso, static_cast<DWORD>(std::min<long long>(falta, 5)));
    }
}

bool TProcessoCli::EsperaTexto(const std::string&, milliseconds) {
    // With no terminal there is no text to wait for, so it answers at once, without using the
    // limit.
    return false;
}

void TProcessoCli::Digita(const std::string&) {}

void TProcessoCli::Interrompe(int) {}

TExecucaoCli TProcessoCli::Espera(milliseconds limite) {
    TExecucaoCli e;
    if (!EsperaQue([this] { return Terminou(); }, limite)) {
        TerminateProcess(pProcesso, 137);
        WaitForSingleObject(pProcesso, INFINITE);
        // Set here because this path goes past Terminou; the destructor then doesn't terminate the
        // process again.
        pTerminou = true;
        e.codigo = -2;
    } else {
        e.codigo = pStatus;
    }
    e.saida = LeArquivoInteiro(pSaida);
    e.erros = LeArquivoInteiro(pErros);
    return e;
}

TExecucaoCli RodaCli(const std::vector<std::string>& args, const std::filesystem::path& pasta,
                     const TOpcoesProcessoCli& opcoes) {
    TProcessoCli processo(args, pasta, opcoes);
    return processo.Espera();
}
