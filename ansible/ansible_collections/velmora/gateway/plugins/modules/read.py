#!/usr/bin/python
# -*- coding: utf-8 -*-

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

DOCUMENTATION = r'''
---
module: read
short_description: Read a Velmora gateway's configuration into a file
version_added: "1.0.0"
description:
  - Reads every record of the gateway at I(port) into the configuration (INI) file I(dest), with
    C(velmora-cli read) on the host the task runs on (the one the serial line or the network reaches).
  - I(dest) is replaced only when a gateway value in it changes, so that a run that finds nothing new
    reports no change and leaves the file as it is. Comments and other keys of an existing I(dest) stay.
  - A failed read leaves I(dest) as it was, and the task fails with velmora-cli's words.
options:
  dest:
    description:
      - The configuration file the gateway is read into; created when missing.
    type: path
    required: true
  backup:
    description:
      - Keep the previous I(dest), named with the time, when the read changes it.
    type: bool
    default: false
  reply_timeout:
    description:
      - Seconds to wait for each reply during the read.
    type: float
    default: 3
extends_documentation_fragment:
  - velmora.gateway.gateway
notes:
  - Check mode reads the gateway and reports what would change in I(dest) without replacing it.
  - Diff mode shows each changed value as before (in I(dest)) and after (on the gateway).
requirements:
  - velmora-cli on the host the task runs on
author:
  - Velmora Service (@velmora-service)
'''

EXAMPLES = r'''
- name: Back up each site's gateway into the controller's backup folder
  velmora.gateway.read:
    port: "{{ velmora_port }}"
    dest: "backups/{{ inventory_hostname }}.ini"
  delegate_to: localhost

- name: Read the gateway on the site computer's serial adapter, keeping the file it replaces
  velmora.gateway.read:
    port: COM1
    dest: /var/lib/velmora/gateway.ini
    backup: true
'''

RETURN = r'''
dest:
  description: The file read into.
  returned: always
  type: str
  sample: backups/site12.ini
firmware:
  description: The firmware version the gateway named.
  returned: success
  type: str
  sample: "3.11"
records:
  description: How many records the read took from the gateway.
  returned: success
  type: int
  sample: 46
changes:
  description:
    - The gateway values that differ from those I(dest) held; all of them when I(dest) was missing.
    - C(file) is the value I(dest) held (null when it lacked the key), C(gateway) the value read.
  returned: success
  type: list
  elements: dict
  sample: [{"section": "QVR3", "key": "EDV1", "file": "07", "gateway": "08", "note": null}]
backup_file:
  description: The previous I(dest), when I(backup) kept it.
  returned: when a backup was made
  type: str
  sample: backups/site12.ini.2026-12-12@15:40:02~
'''

import os
import shutil
import tempfile

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.velmora.gateway.plugins.module_utils.velmora_cli import (
    GATEWAY_ARGUMENTS, VelmoraCli, value_diffs)


def main():
    arguments = dict(GATEWAY_ARGUMENTS, dest=dict(type='path', required=True), backup=dict(type='bool', default=False))
    module = AnsibleModule(argument_spec=arguments, supports_check_mode=True)
    dest = module.params['dest']
    folder = os.path.dirname(os.path.abspath(dest))
    if os.path.isdir(dest):
        module.fail_json(msg='%s is a folder, not a configuration file' % dest, dest=dest)
    if not os.path.isdir(folder):
        module.fail_json(msg='%s: the folder %s does not exist' % (dest, folder), dest=dest)
    cli = VelmoraCli(module)

    # Read into a copy beside dest: dest is replaced only when its values
    # change, and never in check mode.
    work = tempfile.mkdtemp(prefix='.velmora-read-', dir=folder)
    try:
        copy = os.path.join(work, os.path.basename(dest))
        if os.path.exists(dest):
            shutil.copyfile(dest, copy)
        rc, report = cli.run(['read', module.params['port'], copy] + cli.timing)
        if rc != 0:
            # The copy is dest as far as the user knows.
            words = ((report.get('error') or {}).get('words') or '').replace(copy, dest)
            cli.fail(report, rc, words=words or None, dest=dest)
        changes = report.get('changes') or []
        result = dict(changed=bool(changes), dest=dest, firmware=report.get('firmware'),
                      records=report.get('records'), changes=changes)
        if module._diff:
            result['diff'] = value_diffs(changes, 'file', 'gateway')
        if changes and not module.check_mode:
            if module.params['backup'] and os.path.exists(dest):
                result['backup_file'] = module.backup_local(dest)
            module.atomic_move(copy, os.path.abspath(dest))
        module.exit_json(**result)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    main()
