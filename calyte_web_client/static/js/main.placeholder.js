// Placeholder of the browser client: shows that scripts run.
'use strict';
document.getElementById('script-state').textContent = 'Scripts run.';
document.body.dataset.clientScript = 'ran';
