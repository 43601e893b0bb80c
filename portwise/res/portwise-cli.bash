# bash completion for portwise-cli: commands, options, and for PORT the ports that
# "portwise-cli ports" lists (serial and parallel paths, usbN, tcp:).

_portwise_cli_ports() {
    local cli=${COMP_WORDS[0]}
    [[ -x $cli ]] || cli=portwise-cli
    local line name
    while IFS=$'\t' read -r line _; do
        case $line in
        /*) printf '%s\n' "$line" ;;
        USB[0-9]*) name=${line#USB}; printf 'usb%s\n' "$name" ;;
        esac
    done < <("$cli" ports 2>/dev/null)
    printf '%s\n' tcp:
}

_portwise_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="send listen ports probe cycle demo"
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        mapfile -t COMPREPLY < <(compgen -W "$commands help --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]} options values=""
    case $command in
    send)
        options="--settings --hex --newline --chinese --file --repeat --interval --reply --help"
        values="--settings --file --repeat --interval --reply" ;;
    listen)
        options="--settings --hex --count --seconds --help"
        values="--settings --count --seconds" ;;
    cycle)
        options="--serial --settings --net --port --hex --newline --chinese --repeat --forever
                 --interval --log-dir --file --report --identify --pass-ratio --help" ;;
    help)
        ((COMP_CWORD == 2)) && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return ;;
    *) options="--help" ;;
    esac

    case $prev in
    --file)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return ;;
    --log-dir | --report)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return ;;
    --serial)
        # A comma-separated list: complete its last item from the serial and parallel paths.
        local head="" last=$cur
        if [[ $cur == *,* ]]; then
            head=${cur%,*},
            last=${cur##*,}
        fi
        mapfile -t COMPREPLY < <(compgen -P "$head" -W "$(_portwise_cli_ports | grep '^/')" \
            -- "$last")
        return ;;
    --settings | --net | --port | --repeat | --interval | --reply | --count | --seconds)
        return ;;
    esac

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
        return
    fi
    # PORT is the first word after send or listen that is neither an option nor its value.
    if [[ $command == send || $command == listen ]]; then
        local i positional=0
        for ((i = 2; i < COMP_CWORD; i++)); do
            local w=${COMP_WORDS[i]}
            if [[ " $values " == *" $w "* ]]; then
                ((i++))
            elif [[ $w != -* ]]; then
                ((positional++))
            fi
        done
        if ((positional == 0)); then
            compopt -o nospace 2>/dev/null
            local p
            while read -r p; do
                [[ $p == "$cur"* ]] && COMPREPLY+=("$p")
            done < <(_portwise_cli_ports)
            # A finished port name takes a blank after it; "tcp:" waits for its address.
            if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} != tcp: ]]; then
                COMPREPLY[0]+=" "
            fi
        fi
    fi
}

complete -F _portwise_cli portwise-cli
