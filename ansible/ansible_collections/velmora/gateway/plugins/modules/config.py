#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: config
short_description: Make a Velmora gateway hold the values of a configuration file
version_added: "1.0.0"
description:
  - Compares the configuration (INI) file I(src) with the gateway at I(port) and, when a value
    differs, writes the file to the gateway with C(velmora-cli write) on the host the task runs on.
  - Reports a change exactly when the gateway held a value other than the file's. A key the file
    lacks is never filled with a default; the gateway keeps its value.
  - Every value of I(src) is checked before the port is opened; a file with a value that does not fit
    its field sends nothing, and the task fails with velmora-cli's words naming each such value.
  - After the write the gateway's echoes and a read-back must confirm every value; otherwise the task
    fails, saying that the gateway may hold part of the file.
options:
  src:
    description:
      - The configuration file whose values the gateway is to hold, on the host the task runs on.
    type: path
    required: true
  backup:
    description:
      - Before writing, read the gateway into this file; nothing is written when that read fails.
      - Made only when something is written. It may not be I(src).
    type: path
  reply_timeout:
    description:
      - Seconds to wait for each reply during a read or write.
    type: float
    default: 3
extends_documentation_fragment:
  - velmora.gateway.gateway
notes:
  - Check mode reads the gateway and compares; it sends no write request.
  - Diff mode shows each value that would change as before (on the gateway) and after (in I(src)).
requirements:
  - velmora-cli on the host the task runs on
author:
  - Velmora Service (@velmora-service)
'''

EXAMPLES = r'''
- name: Each site's gateway holds its reference configuration
  velmora.gateway.config:
    port: "{{ velmora_port }}"
    src: "reference/{{ inventory_hostname }}.ini"
    backup: "backups/{{ inventory_hostname }}-before.ini"
  delegate_to: localhost

- name: Which sites drifted from their reference (run with --check --diff)
  velmora.gateway.config:
    port: COM1
    src: /etc/velmora/site.ini
  check_mode: true
'''

RETURN = r'''
firmware:
  description: The firmware version the gateway named.
  returned: when the gateway answered
  type: str
  sample: "3.11"
changes:
  description:
    - The comparison of I(src) with the gateway before any write. C(gateway) is the gateway's value,
      C(file) the file's.
    - C(note) is null for a value that changes, C(doubtful) for one that changes to a value that fits
      but may not be meant, C(missing) for a key I(src) lacks (the gateway keeps its value), and
      C(not-held) for a record the gateway's firmware does not have (nothing is sent for it).
  returned: when the gateway answered
  type: list
  elements: dict
  sample: [{"section": "PRODUCT3", "key": "Name", "gateway": "    Diesel", "file": "  AdBlue", "note": null}]
notes:
  description: Why the file was compared with the gateway, in velmora-cli's words.
  returned: when the gateway answered
  type: list
  elements: str
records:
  description: How many records were written.
  returned: when written
  type: int
  sample: 46
backup:
  description: The file the gateway was read into before the write.
  returned: when written with I(backup)
  type: str
not_taken:
  description: The values the gateway did not take or holds other than sent, when a write failed so.
  returned: on that failure
  type: list
  elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.velmora.gateway.plugins.module_utils.velmora_cli import (
    GATEWAY_ARGUMENTS, VelmoraCli, value_changes, value_diffs)


def main():
    arguments = dict(GATEWAY_ARGUMENTS, src=dict(type='path', required=True), backup=dict(type='path'))
    module = AnsibleModule(argument_spec=arguments, supports_check_mode=True)
    port = module.params['port']
    src = module.params['src']
    backup = module.params['backup']
    cli = VelmoraCli(module)

    # The comparison decides: a file written as it stands would otherwise
    # count as a change on every run.
    rc, report = cli.run(['write', port, src, '--dry-run'] + cli.timing)
    if rc not in (0, 1):
        cli.fail(report, rc)
    changes = value_changes(report)
    for warning in report.get('warnings') or []:
        module.warn(warning)
    result = dict(changed=bool(changes), firmware=report.get('firmware'), changes=report.get('changes') or [],
                  notes=report.get('notes') or [])
    if module._diff:
        result['diff'] = value_diffs(changes, 'gateway', 'file')
    if not changes or module.check_mode:
        module.exit_json(**result)

    # The comparison was seen: the write goes ahead for the values that differ.
    write = ['write', port, src, '--force'] + cli.timing
    if backup:
        write += ['--backup', backup]
    rc, report = cli.run(write)
    if rc == 1:
        not_taken = report.get('not_taken') or []
        listed = '; '.join('[%s] %s: sent %r, gateway has %r'
                           % (v.get('section'), v.get('key'), v.get('sent'), v.get('gateway')) for v in not_taken)
        cli.fail(report, rc, words='%s: the gateway holds %d value(s) other than written; it may hold part of %s: %s'
                 % (report.get('port'), len(not_taken), src, listed), not_taken=not_taken, changes=result['changes'])
    if rc not in (0, 3):
        words = (report.get('error') or {}).get('words')
        if (report.get('error') or {}).get('kind') == 'verify':
            # Written, but not confirmed: say what that leaves on the gateway.
            words = '%s; the gateway may hold part of %s' % (words, src)
        cli.fail(report, rc, words=words, changes=result['changes'])
    result.update(records=report.get('records'))
    if backup:
        result['backup'] = backup
    module.exit_json(**result)


if __name__ == '__main__':
    main()
